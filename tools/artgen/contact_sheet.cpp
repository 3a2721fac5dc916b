// Contact sheet layout: pictures in the catalog's screen order, fixed cells on a checkerboard
// (so transparent parts show), thumbnails drawn in parallel threads and pasted in one pass.
#include "tools/artgen/contact_sheet.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "game/app/asset_catalog.h"
#include "tools/artgen/picture_writer.h"

namespace artgen {
namespace {

// The distinct PNG and JPEG names are gathered first, because their count fixes both the thumbnail
// array and the sheet height. Worker threads then draw indexes from a shared counter and store
// each shrunken picture under its own index, so the layout does not depend on which thread
// finishes first. Once all have joined, the calling thread alone draws on the sheet, centring each
// thumbnail and its two text lines in a cell and freeing the thumbnail after pasting. The result
// of the PNG writer is the result of the whole run.
constexpr int kColumns = 12;
constexpr int kThumb = 180;
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 226;
constexpr int kHeader = 70;

// Runs in several threads at once, so whatever it calls must tolerate that. The caller owns the
// returned surface and has to destroy it.
cairo_surface_t* makeThumbnail(const ArtEntry& entry) {
    cairo_surface_t* full = renderPicture(entry);
    // The tighter side decides and 1.0 caps the scale, so small pictures are not enlarged: 720 x
    // 360 gives 0.25 and a 180 x 90 thumbnail.
    const double scale = std::min(1.0, std::min(double(kThumb) / entry.width, double(kThumb) / entry.height));
    const int w = std::max(1, int(entry.width * scale + 0.5));
    // A very flat picture still gets one pixel: 2000 x 2 scales by 0.09, and its height would
    // otherwise round to 0.
    const int h = std::max(1, int(entry.height * scale + 0.5));
    cairo_surface_t* thumb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(thumb);
    // The scale must be set before the source, since cairo fixes the source's placement with the
    // matrix in force at that moment.
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, full, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(full);
    return thumb;
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip trims squares that overrun the area: a height of 90 needs 8 rows of 12, and the
    // last shows only 6 pixels. The restore below lifts the clip again.
    cairo_clip(cr);
    for (int row = 0; row * 12 < h; ++row) {
        for (int col = 0; col * 12 < w; ++col) {
            const double shade = ((row + col) % 2) ? 0.82 : 0.93;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, x + col * 12, y + row * 12, 12, 12);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

// An empty `only` takes every group; otherwise it must equal the group's screen exactly. If
// nothing matches, a sheet with just the heading is still written.
bool writeContactSheet(const ArtTable& table, const std::string& path, const std::string& only) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const game::AssetGroup& group : game::assetGroups()) {
        if (!only.empty() && only != group.screen) continue;
        for (const std::string& name : game::assetNames(group)) {
            auto it = table.entries().find(name);
            if (it == table.entries().end()) continue;
            const ArtEntry::Kind kind = it->second.kind;
            // A name listed in several groups keeps its first position only. The kind is tested
            // before the insert, so other kinds never enter the set.
            if ((kind == ArtEntry::Kind::Png || kind == ArtEntry::Kind::Jpeg) && seen.insert(name).second) {
                names.push_back(name);
            }
        }
    }

    std::vector<cairo_surface_t*> thumbs(names.size(), nullptr);
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to one thread, and the vector is not resized
        // meanwhile, so the slots need no lock.
        for (std::size_t i = next++; i < names.size(); i = next++) {
            thumbs[i] = makeThumbnail(table.entries().at(names[i]));
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the lower bound then still
    // gives two threads.
    const unsigned threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& thread : pool) thread.join();

    // Rounds up to whole rows: 25 pictures give (25 + 11) / 12 = 3.
    const int rows = int((names.size() + kColumns - 1) / kColumns);
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCellWidth, kHeader + rows * kCellHeight);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 30);
    cairo_set_source_rgb(cr, 0.3, 0.1, 0.3);
    cairo_move_to(cr, 20, 45);
    const std::string heading = "Glow Parlour assets: " + std::to_string(names.size()) + " pictures";
    cairo_show_text(cr, heading.c_str());

    for (std::size_t i = 0; i < names.size(); ++i) {
        const double cellX = double(i % kColumns) * kCellWidth;
        const double cellY = kHeader + double(i / kColumns) * kCellHeight;
        const int w = cairo_image_surface_get_width(thumbs[i]);
        const int h = cairo_image_surface_get_height(thumbs[i]);
        const double x = cellX + (kCellWidth - w) / 2.0;
        // A 90 pixel high thumbnail starts 4 + 45 = 49 below the cell top, so pictures of any
        // height share one centre line above the text.
        const double y = cellY + 4 + (kThumb - h) / 2.0;
        checkerboard(cr, x, y, w, h);
        cairo_set_source_surface(cr, thumbs[i], x, y);
        cairo_paint(cr);
        cairo_surface_destroy(thumbs[i]);

        const ArtEntry& entry = table.entries().at(names[i]);
        const std::string size = std::to_string(entry.width) + " x " + std::to_string(entry.height);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        for (int line = 0; line < 2; ++line) {
            const std::string& text = line == 0 ? names[i] : size;
            double fontSize = line == 0 ? 11 : 10;
            cairo_set_font_size(cr, fontSize);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, text.c_str(), &extents);
            if (extents.x_advance > kCellWidth - 6) {
                // Shrinks an overlong line in proportion: an advance of 250 at size 11 becomes
                // about 8.5 to fit 194. It is measured again because the centring below uses the
                // new advance.
                fontSize *= (kCellWidth - 6) / extents.x_advance;
                cairo_set_font_size(cr, fontSize);
                cairo_text_extents(cr, text.c_str(), &extents);
            }
            cairo_set_source_rgb(cr, line == 0 ? 0.1 : 0.45, line == 0 ? 0.1 : 0.45, line == 0 ? 0.1 : 0.45);
            cairo_move_to(cr, cellX + (kCellWidth - extents.x_advance) / 2.0, cellY + kThumb + 20 + line * 14);
            cairo_show_text(cr, text.c_str());
        }
    }
    cairo_destroy(cr);
    const bool ok = writePng(sheet, path);
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace artgen
