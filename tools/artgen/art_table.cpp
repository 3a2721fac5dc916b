// The drawing table's bookkeeping and the assembly of every art area into one table.
#include "tools/artgen/art_table.h"

#include <algorithm>

namespace artgen {

void ArtTable::add(const std::string& name, ArtEntry entry) {
    if (entries_.count(name)) {
        ++duplicates_[name];
        return;
    }
    entries_.emplace(name, std::move(entry));
}

void ArtTable::picture(const std::string& name, int width, int height, DrawFn draw) {
    ArtEntry entry;
    const bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    entry.kind = jpeg ? ArtEntry::Kind::Jpeg : ArtEntry::Kind::Png;
    entry.width = width;
    entry.height = height;
    entry.draw = std::move(draw);
    add(name, std::move(entry));
}

void ArtTable::text(const std::string& name, std::string content) {
    ArtEntry entry;
    entry.kind = ArtEntry::Kind::Text;
    entry.text = std::move(content);
    add(name, std::move(entry));
}

void ArtTable::copy(const std::string& name, std::string sourceName) {
    ArtEntry entry;
    entry.kind = ArtEntry::Kind::Copy;
    entry.sourceName = std::move(sourceName);
    add(name, std::move(entry));
}

DrawFn clearOfEdges(DrawFn draw, double margin, double shrink) {
    if (shrink < 0) shrink = margin;
    return [draw = std::move(draw), margin, shrink](cairo_t* cr, double w, double h) {
        cairo_push_group(cr);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, (w - 2 * shrink) / w, (h - 2 * shrink) / h);
        cairo_translate(cr, -w / 2, -h / 2);
        draw(cr, w, h);
        cairo_restore(cr);
        cairo_pattern_t* content = cairo_pop_group(cr);
        // Whatever still reaches the margin (a wing or a lash the rectangle is too tight for)
        // fades out across it instead of ending in a straight cut: the mask is the product of a
        // horizontal and a vertical ramp, zero on the picture's edge.
        auto ramp = [margin](double x0, double y0, double x1, double y1, double length) {
            cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
            // The outermost pixel stays clear; the fade runs across the margin inside it.
            const double clear = std::min(0.25, 1 / length), edge = std::min(0.5, (1 + margin) / length);
            cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
            cairo_pattern_add_color_stop_rgba(g, clear, 0, 0, 0, 0);
            cairo_pattern_add_color_stop_rgba(g, edge, 0, 0, 0, 1);
            cairo_pattern_add_color_stop_rgba(g, 1 - edge, 0, 0, 0, 1);
            cairo_pattern_add_color_stop_rgba(g, 1 - clear, 0, 0, 0, 0);
            cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
            return g;
        };
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        cairo_pattern_t* across = ramp(0, 0, w, 0, w);
        cairo_set_source(cr, across);
        cairo_paint(cr);
        cairo_pattern_destroy(across);
        cairo_set_operator(cr, CAIRO_OPERATOR_IN);
        cairo_pattern_t* down = ramp(0, 0, 0, h, h);
        cairo_set_source(cr, down);
        cairo_paint(cr);
        cairo_pattern_destroy(down);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(content);
    };
}

cairo_surface_t* renderPicture(const ArtEntry& entry) {
    const bool opaque = entry.kind == ArtEntry::Kind::Jpeg;
    cairo_surface_t* surface =
        cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, entry.width, entry.height);
    cairo_t* cr = cairo_create(surface);
    if (opaque) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    if (entry.draw) entry.draw(cr, entry.width, entry.height);
    cairo_destroy(cr);
    return surface;
}

ArtTable buildArtTable() {
    ArtTable table;
    addUiArt(table);
    addBackgroundArt(table);
    addFaceArt(table);
    addSpaArt(table);
    addWardrobeArt(table);
    addParticleArt(table);
    addSounds(table);
    return table;
}

}  // namespace artgen
