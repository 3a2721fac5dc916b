// Small cairo helpers shared by the art files: colours by hex value, common shapes (rounded
// rectangles, stars, hearts, teardrops), outlined fills, soft radial blobs and centred text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace artgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb hex(uint32_t value) {
    return {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}
/// Mixes two colours: t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
/// A drop with its point at the top.
void dropPath(cairo_t* cr, double cx, double cy, double width, double height);

/// Fills the current path and strokes it with an outline, keeping the path for neither.
void fillStroke(cairo_t* cr, Rgb fill, Rgb stroke, double lineWidth, double fillAlpha = 1.0);
/// Runs `inside` clipped to the current path, then makes that path current again (for an outline).
void insidePath(cairo_t* cr, const std::function<void()>& inside);

/// Fills the current path with a vertical gradient from top colour to bottom colour.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, bool preserve = false);
/// A soft round spot: colour at the centre fading to transparent at the radius.
void softSpot(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double alpha,
              double solidPart = 0.0);

/// Text centred on (cx, cy), shrunk to fit maxWidth when given.
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb c,
                 bool bold = true, double maxWidth = 0);
/// Centred text with a coloured outline behind it.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                  Rgb outline, double outlineWidth, double maxWidth = 0);

/// A round glossy button face filling a w x h picture, the caller draws the symbol on top.
void roundButton(cairo_t* cr, double w, double h, Rgb base);

}  // namespace artgen
