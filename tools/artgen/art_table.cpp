// The drawing table's bookkeeping and the assembly of every art area into one table.
#include "tools/artgen/art_table.h"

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
