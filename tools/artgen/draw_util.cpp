// Shared cairo helpers for the art files.
#include "tools/artgen/draw_util.h"

#include <algorithm>
#include <cmath>

namespace artgen {

// Provides colour arithmetic, path builders and painting helpers that all work on the caller's
// cairo context. The path builders only append a closed outline, which the caller then fills,
// strokes or clips. Painting helpers such as fillStroke use up the current path, while insidePath
// and, on request, fillVertical keep it for a further step. Colours, line widths and fonts set
// along the way mostly stay set afterwards, so callers should choose their own before drawing on.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// The share t is not clamped, so it should stay within 0 to 1. With 0.35 a channel of 0.2 rises to
// 0.48.
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so the corner arcs cannot overlap: 100 x 20 with
    // radius 15 uses 10 and becomes a pill.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path, cairo would join the first arc to any earlier current point. The
    // straight sides come from cairo linking one arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws a unit circle under a scaled matrix. Restoring before the caller strokes keeps the line
// width even, and the path survives because it is not part of the saved state. Neither radius may
// be 0, as cairo rejects a matrix that cannot be inverted.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // The quarter turn back puts the first outer tip straight up when rotation is 0. Five
        // points give ten corners, 36 degrees apart, alternating between the two radii.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Starts at the lower tip, runs up the left side to the notch and mirrors back. With s = 100
    // the tip lies 45 below cy and the notch 30 above it.
    cairo_move_to(cr, cx, cy + 0.45 * s);
    cairo_curve_to(cr, cx - 0.9 * s, cy - 0.1 * s, cx - 0.45 * s, cy - 0.75 * s, cx, cy - 0.3 * s);
    cairo_curve_to(cr, cx + 0.45 * s, cy - 0.75 * s, cx + 0.9 * s, cy - 0.1 * s, cx, cy + 0.45 * s);
    cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double w, double h) {
    const double r = w / 2;
    // The round end has radius w / 2 and its lowest point at cy + h / 2. For 40 x 60 around 0, the
    // tip is at -30, the arc centre at 10 and the bottom at 30.
    const double top = cy - h / 2, bottomCentre = cy + h / 2 - r;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, top);
    // The second control point lies straight above the end point, so the side arrives vertically
    // and meets the arc without a kink.
    cairo_curve_to(cr, cx + r * 0.3, top + h * 0.25, cx + r, bottomCentre - r * 0.6, cx + r, bottomCentre);
    cairo_arc(cr, cx, bottomCentre, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, bottomCentre - r * 0.6, cx - r * 0.3, top + h * 0.25, cx, top);
    cairo_close_path(cr);
}

void fillStroke(cairo_t* cr, Rgb fill, Rgb stroke, double lineWidth, double fillAlpha) {
    setColor(cr, fill, fillAlpha);
    // The path is kept for the stroke, which is painted second and covers the edge of the fill by
    // half its width.
    cairo_fill_preserve(cr);
    setColor(cr, stroke);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void insidePath(cairo_t* cr, const std::function<void()>& inside) {
    // Clipping consumes the path, so a copy is taken first. It is put back after the restore, when
    // any matrix change made by the callback is undone, and the caller can still stroke the
    // outline over the contents.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_clip(cr);
    inside();
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// The colours are tied to y0 and y1, not to the shape; parts of the path beyond them take the
// nearer end colour.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, bool preserve) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void softSpot(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double alpha, double solidPart) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* gradient = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, c.r, c.g, c.b, alpha);
    // Opacity holds up to solidPart of the radius and then falls to 0 at the rim. With alpha 0.6
    // and solidPart 0.5 it is 0.3 at three quarters of the way out.
    cairo_pattern_add_color_stop_rgba(gradient, solidPart, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, gradient);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    cairo_restore(cr);
}

namespace {
// Leaves the text as the current path, dropping any earlier one. A maxWidth of 0 or less means no
// limit; otherwise size 20 with a width of 150 and a limit of 100 shrinks to about 13.3.
void textPath(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold, double maxWidth) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    if (maxWidth > 0 && e.width > maxWidth) {
        cairo_set_font_size(cr, size * maxWidth / e.width);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    cairo_new_path(cr);
    // Centres the visible ink, not the baseline, by taking out the bearings. With height 10 and y
    // bearing -10 the baseline lands at cy + 5, so labels with and without descenders can sit on
    // different baselines.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
}
}  // namespace

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb c, bool bold,
                 double maxWidth) {
    textPath(cr, text, cx, cy, size, bold, maxWidth);
    setColor(cr, c);
    cairo_fill(cr);
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill, Rgb outline,
                  double outlineWidth, double maxWidth) {
    textPath(cr, text, cx, cy, size, true, maxWidth);
    setColor(cr, outline);
    cairo_set_line_width(cr, outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroking first lets the fill cover the inner half of the line, so letters keep their full
    // weight and a width of 6 shows as 3 outside. maxWidth does not count this rim.
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
}

void roundButton(cairo_t* cr, double w, double h, Rgb base) {
    // The margin of 3 leaves room for the shadow, which sits 2 lower: at 64 x 64 the radius is 29
    // and the shadow ends at 63. The arc starts no new path, so the context should arrive with an
    // empty one.
    const double r = std::min(w, h) / 2 - 3;
    const double cx = w / 2, cy = h / 2;
    cairo_arc(cr, cx, cy + 2, r, 0, 2 * M_PI);
    setColor(cr, darker(base, 0.45), 0.5);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    const Rgb top = lighter(base, 0.35), bottom = darker(base, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, {1, 1, 1});
    cairo_set_line_width(cr, std::max(2.0, r * 0.08));
    cairo_stroke(cr);
    ellipsePath(cr, cx, cy - r * 0.45, r * 0.62, r * 0.3);
    setColor(cr, {1, 1, 1}, 0.28);
    cairo_fill(cr);
}

}  // namespace artgen
