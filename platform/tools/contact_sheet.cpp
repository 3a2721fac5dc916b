// contact_sheet OUT.png IN.png...: tiles the given PNG shots, scaled to one thumbnail width and
// labelled with their file names, into a single PNG. Used by `make demo`; leans on cairo only.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// At the full five columns the sheet is 12 + 5 * (240 + 12) = 1272 pixels wide, so the gap also
// runs along both outer edges.
constexpr int kThumbWidth = 240;
constexpr int kColumns = 5;
constexpr int kGap = 12;
constexpr int kLabelHeight = 22;

// Only '/' separates folders. "out/a.png" gives "a.png", and a path without a slash comes back
// whole.
std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: contact_sheet OUT.png IN.png...\n");
        return 2;
    }
    // The surface is a plain pointer that copies of a Shot share, so it is released by hand, once
    // per shot, after the sheet has been drawn.
    struct Shot {
        std::string name;
        cairo_surface_t* surface;
        int thumbHeight;
    };
    std::vector<Shot> shots;
    for (int i = 2; i < argc; ++i) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(argv[i]);
        // Cairo reports a failed load through the status of the surface, not with a null pointer.
        // The width test keeps the division below from dividing by zero.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0) {
            std::fprintf(stderr, "contact_sheet: cannot read '%s' as PNG\n", argv[i]);
            cairo_surface_destroy(s);
            return 1;
        }
        // Width alone sets the scale, and adding 0.5 rounds the height to the nearest pixel: a
        // 480x853 shot scales by 0.5 and becomes 427 high.
        const double scale = static_cast<double>(kThumbWidth) / cairo_image_surface_get_width(s);
        shots.push_back({baseName(argv[i]), s, static_cast<int>(cairo_image_surface_get_height(s) * scale + 0.5)});
    }

    // Fewer than five shots make a narrower sheet. The argument check guarantees at least one
    // shot, so columns is never zero in the divisions below. Rows round up: 7 shots in 5 columns
    // give (7 + 4) / 5 = 2.
    const int columns = std::min<int>(kColumns, static_cast<int>(shots.size()));
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    // Each row is as tall as its tallest thumbnail.
    std::vector<int> rowHeights(static_cast<std::size_t>(rows), 0);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        auto& h = rowHeights[i / static_cast<std::size_t>(columns)];
        h = std::max(h, shots[i].thumbHeight);
    }
    // One gap on top, then thumbnail, label strip and gap for each row: two rows of 427 make 12 +
    // 2 * (427 + 22 + 12) = 934.
    int sheetHeight = kGap;
    for (int h : rowHeights) sheetHeight += h + kLabelHeight + kGap;
    const int sheetWidth = kGap + columns * (kThumbWidth + kGap);

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetWidth, sheetHeight);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.93, 0.92, 0.95);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);

    int y = kGap;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * columns + c);
            // The last row may be only partly filled.
            if (i >= shots.size()) break;
            const Shot& shot = shots[i];
            const int x = kGap + c * (kThumbWidth + kGap);
            const double scale = static_cast<double>(kThumbWidth) / cairo_image_surface_get_width(shot.surface);
            // The shift and scale apply to the picture alone; restoring them lets the label be
            // drawn at sheet size. Translating before scaling keeps x and y in sheet pixels.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, shot.surface, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
            // The text baseline hangs from the row's tallest thumbnail, so labels line up across a
            // row even under shorter pictures.
            cairo_move_to(cr, x, y + rowHeights[static_cast<std::size_t>(r)] + 16);
            cairo_show_text(cr, shot.name.c_str());
        }
        y += rowHeights[static_cast<std::size_t>(r)] + kLabelHeight + kGap;
    }
    cairo_destroy(cr);
    // The status is kept while the surfaces are released, then decides the exit code.
    const cairo_status_t status = cairo_surface_write_to_png(sheet, argv[1]);
    cairo_surface_destroy(sheet);
    for (Shot& s : shots) cairo_surface_destroy(s.surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "contact_sheet: cannot write '%s': %s\n", argv[1], cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
