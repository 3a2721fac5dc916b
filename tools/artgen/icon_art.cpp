// The icon: a rounded tile in the title background's radial glow, the title ribbon's pink heart
// with a white rim and the lettering's yellow star with its plum outline. Drawn in unit space, so
// every size and the SVG come from one drawing; small sizes leave out the scattered sparkles.
#include "tools/artgen/icon_art.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <filesystem>

#include "tools/artgen/draw_util.h"
#include "tools/artgen/picture_writer.h"

namespace artgen {

namespace {

// Paints the icon once in a unit square and scales it to the wanted size, for a set of PNG files
// and one SVG. writeIcons makes the folder first, then writes the PNGs and last the SVG, going on
// only while every step so far has succeeded. Both writers create a cairo surface, pass it to the
// same drawing and report the outcome as a bool. The pixel size still matters inside the drawing,
// since it picks line widths and decides whether the small ornaments appear.
void drawIcon(cairo_t* cr, double size) {
    cairo_save(cr);
    cairo_scale(cr, size, size);

    roundedRect(cr, 0.03, 0.03, 0.94, 0.94, 0.2);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0.5, 0.42, 0.02, 0.5, 0.42, 0.75);
    cairo_pattern_add_color_stop_rgb(glow, 0, 1, 0.85, 0.95);
    cairo_pattern_add_color_stop_rgb(glow, 1, 0.72, 0.45, 0.85);
    cairo_set_source(cr, glow);
    // The path is kept after the fill so that the white rim follows the same outline. The context
    // holds its own reference to the pattern, so ours can be dropped at once.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glow);
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, 0.035);
    cairo_stroke(cr);

    // These come before the big heart and the star, which therefore cover them where they meet.
    // The largest sparkle's 0.045 is about 2.2 pixels at size 48 but only 1.4 at size 32.
    if (size >= 48) {
        const double hearts[][3] = {{0.2, 0.24, 0.16}, {0.8, 0.8, 0.14}, {0.19, 0.78, 0.11}};
        for (const auto& h : hearts) {
            heartPath(cr, h[0], h[1], h[2]);
            setColor(cr, hex(0xffffff), 0.45);
            cairo_fill(cr);
        }
        const double sparkles[][3] = {{0.32, 0.14, 0.045}, {0.86, 0.5, 0.04}, {0.5, 0.9, 0.035}};
        for (const auto& s : sparkles) {
            starPath(cr, s[0], s[1], s[2], s[2] * 0.38, 4);
            setColor(cr, hex(0xffffff), 0.85);
            cairo_fill(cr);
        }
    }

    heartPath(cr, 0.47, 0.58, 0.66);
    cairo_pattern_t* ribbon = cairo_pattern_create_linear(0, 0.3, 0, 0.95);
    cairo_pattern_add_color_stop_rgb(ribbon, 0, 1, 0.55, 0.8);
    cairo_pattern_add_color_stop_rgb(ribbon, 1, 0.75, 0.25, 0.6);
    cairo_set_source(cr, ribbon);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ribbon);
    setColor(cr, hex(0xffffff));
    // Widths are in unit space and shrink with the icon: 0.04 is 1.3 pixels at size 32 but would
    // be 0.64 at size 16, where 0.06 gives nearly a full pixel.
    cairo_set_line_width(cr, size >= 32 ? 0.04 : 0.06);
    cairo_stroke(cr);
    // The heart's shine.
    ellipsePath(cr, 0.35, 0.48, 0.06, 0.04);
    setColor(cr, hex(0xffffff), 0.6);
    cairo_fill(cr);

    starPath(cr, 0.71, 0.3, 0.18, 0.075, 5, 0.15);
    setColor(cr, hex(0xfff4a0));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x7a1a5a));
    cairo_set_line_width(cr, size >= 32 ? 0.03 : 0.05);
    cairo_stroke(cr);

    cairo_restore(cr);
}

bool writeIconPng(int size, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr, size);
    cairo_destroy(cr);
    // The status is tested first, so a surface that could not be created never reaches writePng.
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && writePng(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

bool writeIconSvg(const std::string& path) {
    constexpr double kSvgSize = 256;
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), kSvgSize, kSvgSize);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr, kSvgSize);
    cairo_destroy(cr);
    // Finishing writes out the rest of the SVG, so the status is read after this call and before
    // the surface is destroyed.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes = {16, 32, 48, 64, 128, 192, 256, 512};
    return sizes;
}

bool writeIcons(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // Success is judged by whether the folder is there now, so one that already existed is fine.
    // The error code keeps both calls from throwing.
    bool ok = std::filesystem::is_directory(dir, error);
    for (int size : iconSizes()) {
        // After one failure the remaining sizes are skipped, but files already written stay.
        ok = ok && writeIconPng(size, dir + "/glowparlour-" + std::to_string(size) + ".png");
    }
    return ok && writeIconSvg(dir + "/glowparlour.svg");
}

}  // namespace artgen
