// Spa pictures: the foam and face-wash layers, eye pad, pimples and the steamed dot, stray brow
// hairs, the tray, the nine tools and the unfolded towel, the eraser stamp, water drop and star.
#include <cmath>
#include <functional>

#include "game/app/asset_catalog.h"
#include "tools/artgen/art_table.h"
#include "tools/artgen/face_model.h"

namespace artgen {
namespace {

// --- Face treatment layers (face space through their rectangle) ------------------------------

/// The face outline (the face opening below the hairline) shrunk about the layer's centre so that
/// it lies `inset` units inside the layer's rectangle.
void insetFacePath(cairo_t* cr, double inset) {
    // The opening is taken as 316 units wide, 158 to each side of the face centre, and as running
    // from y 296 down to the chin. The scales below are measured against these bounds, so they
    // have to agree with the outline that faceOpeningPath draws.
    constexpr double openingLeft = kFaceCentreX - 158, openingRight = kFaceCentreX + 158;
    constexpr double openingTop = 296, openingBottom = kChinY;
    // The inset comes off both sides, hence the factor of two. For a layer 288 wide, an inset of 6
    // gives 276 / 316, about 0.87, and an inset of 26 gives 236 / 316, about 0.75. The two axes
    // scale separately, so the outline is stretched to the layer's proportions.
    const double sx = (kFaceLayerRect.w - 2 * inset) / (openingRight - openingLeft);
    const double sy = (kFaceLayerRect.h - 2 * inset) / (openingBottom - openingTop);
    cairo_save(cr);
    // Cairo applies the last transform to the points first: the opening is moved so that its
    // middle is at the origin, scaled there, then carried to the layer's centre. In another order
    // the shrinking would also shift the face sideways or down.
    cairo_translate(cr, kFaceLayerRect.x + kFaceLayerRect.w / 2, kFaceLayerRect.y + kFaceLayerRect.h / 2);
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, -(openingLeft + openingRight) / 2, -(openingTop + openingBottom) / 2);
    faceOpeningPath(cr);
    // Cairo's restore brings back the matrix but leaves the current path alone, so the caller
    // still has the outline and can fill it in its own coordinates.
    cairo_restore(cr);
}

/// Paints `layer` through a soft face-shaped mask: opaque over the face and fading to nothing
/// towards a face-shaped outline well inside the layer's rectangle, so a washed face never shows
/// the rectangle's straight edges. The fade is a stack of shrinking outlines added up.
void paintAsSoftFace(cairo_t* cr, const std::function<void()>& layer) {
    // The outlines run from 6 units inside the rectangle to 26 units inside it, in twelve steps.
    constexpr double kOutermost = 6, kFade = 20;
    constexpr int kSteps = 12;
    // The layer is drawn into a temporary group first, because its many overlapping shapes must be
    // faded together as one finished picture and not one by one.
    cairo_push_group(cr);
    layer();
    cairo_pattern_t* content = cairo_pop_group(cr);
    // Only coverage matters for the mask, so this group holds alpha alone. Pushing a group saves
    // the drawing state and popping it restores it, so the additive operator set next does not
    // leak into the final painting.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (int k = 0; k < kSteps; ++k) {
        // With k from 0 to 11 the inset goes from 6 to 26 in steps of about 1.8. A point inside
        // just the outer three outlines collects 3/12 of the alpha, and one inside all twelve
        // collects the full amount. The divisor needs kSteps to be at least 2.
        insetFacePath(cr, kOutermost + kFade * k / (kSteps - 1));
        cairo_set_source_rgba(cr, 0, 0, 0, 1.0 / kSteps);
        cairo_fill(cr);
    }
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_set_source(cr, content);
    // Paints the finished layer, with its alpha multiplied by the mask's. Both patterns belong to
    // this function once their groups are popped, so both are released afterwards.
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(content);
}

// Covers the whole drawing area with foam colour and scatters bubbles over it, with no regard to
// the face shape; drawFoam trims the result through the soft mask.
void drawFoamLayer(cairo_t* cr) {
    setColor(cr, hex(0xf4f8ff), 0.92);
    cairo_paint(cr);
    // Bubbles of every size, a fixed pattern so the picture is the same on every build.
    unsigned seed = 7;
    // A small generator whose unsigned arithmetic wraps around instead of overflowing. The low
    // eight bits are dropped and the rest reduced to a value from 0 to 0.9999. From seed 7 the
    // first state is 3429651764, which shifts to 13397077 and gives 0.7077.
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 10000 / 10000.0; };
    for (int i = 0; i < 160; ++i) {
        // Each bubble uses three draws in a fixed order: x, y, then radius. Adding or removing a
        // draw moves this bubble's later values and every bubble after it. Radii run from 6 to
        // just under 26.
        const double x = kFaceLayerRect.x + next() * kFaceLayerRect.w;
        const double y = kFaceLayerRect.y + next() * kFaceLayerRect.h;
        const double r = 6 + next() * 20;
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColor(cr, {1, 1, 1}, 0.95);
        // Keeps the circle as the current path so that the stroke below can outline it.
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x9ab8e0), 0.9);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // A glint a quarter of the bubble's size, shifted up and to the left by 0.35 of the
        // radius, so it stays inside the bubble whatever its size.
        cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.25, 0, 2 * M_PI);
        setColor(cr, hex(0xc8e4ff));
        cairo_fill(cr);
    }
}

// Built like the foam layer, but with its own seed, so the swirls do not fall where the bubbles
// do. From seed 11 the first draw is 0.2286.
void drawFaceWashLayer(cairo_t* cr) {
    setColor(cr, hex(0xa8e6b0), 0.9);
    cairo_paint(cr);
    unsigned seed = 11;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 10000 / 10000.0; };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 70; ++i) {  // creamy swirls
        const double x = kFaceLayerRect.x + next() * kFaceLayerRect.w;
        const double y = kFaceLayerRect.y + next() * kFaceLayerRect.h;
        // One draw per named value: argument order is unspecified, and the picture must not
        // depend on the compiler.
        const double radius = 10 + next() * 14;
        const double from = next() * 6;
        // The end angle lies between 3.5 and 9.5 and can be smaller than the start. Cairo then
        // adds full turns until it is not: from 5 to 4 is drawn as 5 to about 10.28, a long arc
        // and not an error.
        const double to = next() * 6 + 3.5;
        cairo_arc(cr, x, y, radius, from, to);
        setColor(cr, hex(0xe8fff0), 0.85);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    // The grains carry on with the same number sequence after the swirls' 350 draws, five for each
    // of 70, so changing the swirl count or its draws also rearranges the grains.
    for (int i = 0; i < 40; ++i) {  // little scrub grains
        const double x = kFaceLayerRect.x + next() * kFaceLayerRect.w;
        const double y = kFaceLayerRect.y + next() * kFaceLayerRect.h;
        cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
        setColor(cr, hex(0x4a9a5a), 0.8);
        cairo_fill(cr);
    }
}

// The rubbing and washing spread over the face: the layers the spa's tools put on and take off.
void drawFoam(cairo_t* cr) {
    // The lambda draws through the same context, which paintAsSoftFace has redirected into its
    // group by the time it calls it. It is called before this function returns, so capturing the
    // context pointer is enough.
    paintAsSoftFace(cr, [cr] { drawFoamLayer(cr); });
}

void drawFaceWash(cairo_t* cr) {
    paintAsSoftFace(cr, [cr] { drawFaceWashLayer(cr); });
}

// --- Small face pictures ----------------------------------------------------------------------

void drawEyePad(cairo_t* cr, double w, double h) {
    // A cucumber slice.
    ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
    // The dark green disc is drawn at full size and the pale flesh 7 units further in, so the rind
    // is simply the ring left uncovered.
    fillStroke(cr, hex(0x3a8a30), hex(0x1f5a1a), 3);
    ellipsePath(cr, w / 2, h / 2, w / 2 - 10, h / 2 - 10);
    setColor(cr, hex(0xcdeaa0));
    cairo_fill(cr);
    // Eight seeds, 45 degrees apart, on an ellipse a quarter of the picture's width and height
    // from the centre. At 130 x 90 the first sits at (97.5, 45). The seeds themselves are not
    // turned to face the middle.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        ellipsePath(cr, w / 2 + std::cos(a) * (w / 4), h / 2 + std::sin(a) * (h / 4), 5, 7);
        setColor(cr, hex(0xf4f8d8));
        cairo_fill(cr);
    }
    ellipsePath(cr, w / 2, h / 2, w / 9, h / 9);
    setColor(cr, hex(0xa8d880));
    cairo_fill(cr);
}

// Three layers from the back: a red glow filling the picture, the outlined bump, and a small
// highlight up and to the left. At 26 units wide the bump's radius is about 5.7 and the
// highlight's about 1.8.
void drawPimple(cairo_t* cr, double w, double h) {
    softSpot(cr, w / 2, h / 2, w / 2, h / 2, hex(0xe05050), 0.7, 0.3);
    cairo_arc(cr, w / 2, h / 2, w * 0.22, 0, 2 * M_PI);
    fillStroke(cr, hex(0xd03a3a), hex(0x902020), 1.5);
    cairo_arc(cr, w / 2 - 2, h / 2 - 2, w * 0.07, 0, 2 * M_PI);
    setColor(cr, hex(0xffd0c0));
    cairo_fill(cr);
}

// The same glow and bump arrangement as drawPimple in paler colours, with a slightly smaller
// centre and no highlight.
void drawSteamedDot(cairo_t* cr, double w, double h) {
    softSpot(cr, w / 2, h / 2, w / 2, h / 2, hex(0xf0a0a0), 0.55, 0.3);
    cairo_arc(cr, w / 2, h / 2, w * 0.2, 0, 2 * M_PI);
    fillStroke(cr, hex(0xfff4e8), hex(0xe09a90), 1.5);
}

void drawStrayHair(cairo_t* cr, double w, double h, int n) {
    // Thirteen hairs, each with its own lean, length and curl.
    const double lean = ((n * 37) % 11 - 5) * 1.1;
    // The remainders turn n into a repeatable shape, and n must not be negative or they could go
    // below zero. Length is 0.6, 0.72, 0.84 or 0.96 of the height. For n = 1 the lean is -1.1, the
    // length 0.72 of the height and the curl 4.5.
    const double length = h * (0.6 + (n % 4) * 0.12);
    const double curl = ((n * 13) % 7 - 3) * 1.5;
    cairo_move_to(cr, w / 2 - lean / 2, h / 2 + length / 2);
    // The two control points are pushed to opposite sides by the curl, which bends the hair into a
    // slight S. A negative curl mirrors the bend, and the lean moves the two ends apart by equal
    // amounts about the middle.
    cairo_curve_to(cr, w / 2 + curl, h / 2 + length / 6, w / 2 - curl, h / 2 - length / 6, w / 2 + lean / 2,
                   h / 2 - length / 2);
    setColor(cr, hex(0x2a1a10));
    cairo_set_line_width(cr, n % 3 == 0 ? 2.6 : 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// --- Tray, stamp, drop, star ------------------------------------------------------------------

void drawTray(cairo_t* cr, double w, double h) {
    roundedRect(cr, 4, 14, w - 8, h - 18, 30);
    // The stroke below adds no path of its own, so it relies on the outline still being current
    // after this fill, which is called with true as its last argument.
    fillVertical(cr, 14, h, hex(0xffd6ea), hex(0xe890bc), true);
    setColor(cr, hex(0xb0507e));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundedRect(cr, 18, 26, w - 36, 16, 8);
    setColor(cr, {1, 1, 1}, 0.45);
    cairo_fill(cr);
    // The spacing is fixed, not taken from the width: the star centres run from 40 to 40 + 11 * 63
    // = 733, which suits the 768-unit tray registered in addSpaArt. A different tray width needs a
    // new step or count.
    for (int i = 0; i < 12; ++i) {
        starPath(cr, 40 + i * 63, h - 24, 6, 2.5, 5);
        setColor(cr, {1, 1, 1}, 0.6);
        cairo_fill(cr);
    }
}

void drawEraserDot(cairo_t* cr, double w, double h) {
    // Opaque in the middle, fading softly to nothing at the edge: the bubble tool's brush.
    softSpot(cr, w / 2, h / 2, w / 2, h / 2, {1, 1, 1}, 1.0, 0.55);
}

void drawWaterDrop(cairo_t* cr, double w, double h) {
    dropPath(cr, w / 2, h / 2, w - 6, h - 4);
    // The gradient runs from the top-left corner to the bottom-right one, pale to deeper blue,
    // with both ends at 0.95 alpha so what lies behind shows through a little.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.75, 0.9, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.55, 0.95, 0.95);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context keeps its own reference to its source, so the pattern can be released as soon as
    // it has been set and used.
    cairo_pattern_destroy(g);
    setColor(cr, hex(0x1a5aa0));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    ellipsePath(cr, w * 0.38, h * 0.62, w * 0.12, h * 0.14);
    setColor(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
}

void drawBigStar(cairo_t* cr, double w, double h) {
    softSpot(cr, w / 2, h / 2, w / 2, h / 2, hex(0xfff6a0), 0.7, 0.1);
    starPath(cr, w / 2, h / 2 + 2, w * 0.42, w * 0.18, 5);
    // The radial gradient ends at 0.42 of the width, the same as the star's outer radius, so the
    // pale middle reaches full gold about where the points end.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 2, w / 2, h / 2, w * 0.42);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.78, 0.1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex(0xc08000));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// --- Tools --------------------------------------------------------------------------------------

void drawTweezers(cairo_t* cr, double w, double h) {
    // Two arms joined at the bottom, tips at the top.
    for (int side : {-1, 1}) {
        // Multiplying offsets by side mirrors one arm into the other about the centre line. The
        // path climbs the outer edge to the tip, steps inwards, and comes down the inner edge; the
        // tips' inner corners are 1 unit either side of the middle.
        cairo_move_to(cr, w / 2 + side * 3, h - 8);
        cairo_curve_to(cr, w / 2 + side * 18, h * 0.6, w / 2 + side * 16, h * 0.3, w / 2 + side * 4, 6);
        cairo_line_to(cr, w / 2 + side * 1, 8);
        cairo_curve_to(cr, w / 2 + side * 9, h * 0.3, w / 2 + side * 10, h * 0.6, w / 2, h - 14);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xd8dde8), hex(0x4a5060), 2);
    }
    // The grip is drawn last and spans h - 22 to h - 4, so it hides the place where both arms
    // meet, between h - 14 and h - 8.
    roundedRect(cr, w / 2 - 10, h - 22, 20, 18, 6);
    fillStroke(cr, hex(0xff7ab0), hex(0x9a3060), 2);
}

void drawPimplePin(cairo_t* cr, double w, double h) {
    // Tip at the upper-left corner, handle at the lower right.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 4, 4);
    cairo_line_to(cr, w * 0.55, h * 0.55);
    setColor(cr, hex(0x505868));
    cairo_set_line_width(cr, 5);
    // The outline is made by stroking one line twice: dark at width 5, then light at width 3,
    // leaving a 1-unit rim on each side. The path must be preserved for the second stroke.
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xe0e4ec));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The handle begins at 0.5 of the size while the needle runs on to 0.55, so the thicker handle
    // covers the needle's end and no gap shows.
    cairo_move_to(cr, w * 0.5, h * 0.5);
    cairo_line_to(cr, w - 12, h - 12);
    setColor(cr, hex(0x7a2a8a));
    cairo_set_line_width(cr, 20);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xc070e0));
    cairo_set_line_width(cr, 15);
    cairo_stroke(cr);
    cairo_arc(cr, w - 12, h - 12, 9, 0, 2 * M_PI);
    fillStroke(cr, hex(0xffe060), hex(0x9a7a10), 2);
}

void drawSteamer(cairo_t* cr, double w, double h) {
    // A facial steamer: a body with a nozzle opening along its top edge.
    roundedRect(cr, w * 0.2, h * 0.35, w * 0.6, h * 0.6, 24);
    fillVertical(cr, h * 0.35, h, hex(0xfafcff), hex(0xb8c8e0), true);
    setColor(cr, hex(0x4a6080));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The nozzle widens upwards, from 0.28 of the width at the body to 0.64 at the mouth. Its foot
    // at 0.36 of the height lies just below the body's top edge at 0.35, which joins the two.
    cairo_move_to(cr, w * 0.36, h * 0.36);
    cairo_line_to(cr, w * 0.18, h * 0.06);
    cairo_line_to(cr, w * 0.82, h * 0.06);
    cairo_line_to(cr, w * 0.64, h * 0.36);
    cairo_close_path(cr);
    fillStroke(cr, hex(0x9ad0f0), hex(0x3a7090), 3);
    // The horizontal radius of 0.32 of the width is half the nozzle's upper width, so the dark
    // opening spans its rim exactly.
    ellipsePath(cr, w * 0.5, h * 0.07, w * 0.32, 6);
    fillStroke(cr, hex(0x3a7090), hex(0x204a60), 2);
    cairo_arc(cr, w * 0.5, h * 0.68, 14, 0, 2 * M_PI);
    fillStroke(cr, hex(0x60d060), hex(0x207020), 2);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, w * (0.35 + i * 0.15), h * 0.86);
        cairo_line_to(cr, w * (0.35 + i * 0.15), h * 0.9);
        setColor(cr, hex(0x4a6080));
        cairo_stroke(cr);
    }
}

// Shared by the face wash and shampoo bottles, with shades derived from the two colours passed in.
// The parts overlap a little: the neck ends at 0.26 of the height and the body, drawn over it,
// starts at 0.25.
void drawBottle(cairo_t* cr, double w, double h, Rgb body, Rgb cap, const char* label) {
    roundedRect(cr, w * 0.36, 4, w * 0.28, h * 0.16, 6);
    fillStroke(cr, cap, darker(cap, 0.4), 2.5);
    roundedRect(cr, w * 0.42, h * 0.16, w * 0.16, h * 0.1, 3);
    fillStroke(cr, lighter(cap, 0.3), darker(cap, 0.4), 2.5);
    roundedRect(cr, w * 0.1, h * 0.25, w * 0.8, h * 0.72, 22);
    fillVertical(cr, h * 0.25, h, lighter(body, 0.35), body, true);
    setColor(cr, darker(body, 0.45));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, w * 0.18, h * 0.48, w * 0.64, h * 0.28, 8);
    setColor(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
    // The text is given 0.56 of the width as its limit, narrower than the label plate's 0.64, so a
    // longer word such as SHAMPOO has a margin at both sides.
    centredText(cr, label, w / 2, h * 0.62, h * 0.085, darker(body, 0.5), true, w * 0.56);
    roundedRect(cr, w * 0.2, h * 0.3, w * 0.1, h * 0.5, 4);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void drawFaceWashBrush(cairo_t* cr, double w, double h) {
    // Bristle head at the left end (where the brush paints), handle to the right.
    roundedRect(cr, w * 0.3, h * 0.36, w * 0.68, h * 0.28, h * 0.14);
    fillStroke(cr, hex(0x8ad0c0), hex(0x2a7060), 3);
    roundedRect(cr, w * 0.22, h * 0.3, w * 0.1, h * 0.4, 4);
    fillStroke(cr, hex(0xd8dde8), hex(0x505868), 2.5);
    ellipsePath(cr, w * 0.13, h * 0.5, w * 0.11, h * 0.42);
    fillStroke(cr, hex(0xfff0f8), hex(0xc080a0), 2.5);
    setColor(cr, hex(0xe0a0c0));
    cairo_set_line_width(cr, 1.5);
    // Seven bristle lines spaced 0.1 of the height apart at the outer end and 0.09 at the handle
    // end, so they draw together slightly towards the handle.
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, w * 0.05, h * (0.5 + i * 0.1));
        cairo_line_to(cr, w * 0.2, h * (0.5 + i * 0.09));
        cairo_stroke(cr);
    }
}

void drawBubbleTool(cairo_t* cr, double w, double h) {
    // A bath puff with bubbles.
    for (int i = 0; i < 7; ++i) {
        const double a = i * 2 * M_PI / 7;
        cairo_arc(cr, w / 2 + std::cos(a) * w * 0.22, h * 0.56 + std::sin(a) * h * 0.2, w * 0.2, 0, 2 * M_PI);
        fillStroke(cr, hex(0xff9ad0), hex(0xb04a80), 2.5);
    }
    // This plain disc goes over the ring of seven and has no outline, so it hides the crossing
    // outlines in the middle and leaves only the scalloped edge.
    cairo_arc(cr, w / 2, h * 0.56, w * 0.22, 0, 2 * M_PI);
    setColor(cr, hex(0xffb8de));
    cairo_fill(cr);
    cairo_move_to(cr, w / 2, h * 0.3);
    cairo_curve_to(cr, w * 0.4, h * 0.05, w * 0.6, h * 0.05, w / 2, h * 0.3);
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        // The bubble radii come from 6 + (i % 3) * 3, giving 6, 9, 12, 6, 9, while the height
        // alternates between 0.18 and 0.28 of the picture.
        cairo_arc(cr, w * (0.15 + i * 0.18), h * (0.18 + (i % 2) * 0.1), 6 + i % 3 * 3, 0, 2 * M_PI);
        fillStroke(cr, {1, 1, 1}, hex(0x80a8e0), 1.5, 0.7);
    }
}

void drawShower(cairo_t* cr, double w, double h) {
    // Drawn with the head at the upper LEFT: the game mirrors this sprite, so on screen the head is
    // at the upper right, where the spray comes out, and the handle reaches down to the left.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, w * 0.4, h * 0.36);
    cairo_line_to(cr, w * 0.88, h * 0.92);
    setColor(cr, hex(0x5a6478));
    // As with the pin, a wide dark stroke under a narrower light one gives the handle its outline,
    // here 3 units on each side.
    cairo_set_line_width(cr, 30);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xd8e0ec));
    cairo_set_line_width(cr, 24);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.48, h * 0.45);
    cairo_line_to(cr, w * 0.84, h * 0.86);
    setColor(cr, {1, 1, 1}, 0.7);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The head, its face turned down and a little to the right (down and a little to the left once
    // mirrored: the spray's direction in "Shawer .plist").
    cairo_save(cr);
    cairo_translate(cr, w * 0.3, h * 0.24);
    // With y pointing down, a negative angle turns counter-clockwise on screen, so the head's own
    // downward direction becomes about (0.38, 0.92): mostly down, a little right. The face plate
    // and nozzles below are placed in this turned frame and follow the head.
    cairo_rotate(cr, -M_PI / 8);
    ellipsePath(cr, 0, 0, w * 0.26, h * 0.16);
    fillStroke(cr, hex(0xc8d2e0), hex(0x4a5468), 3);
    ellipsePath(cr, 0, h * 0.06, w * 0.22, h * 0.08);
    fillStroke(cr, hex(0x9ab0cc), hex(0x4a5468), 2);
    for (int i = -2; i <= 2; ++i) {
        cairo_arc(cr, i * w * 0.07, h * 0.06, 2.8, 0, 2 * M_PI);
        setColor(cr, hex(0x203050));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawFoldedTowel(cairo_t* cr, double w, double h) {
    for (int i = 0; i < 3; ++i) {
        // Layers start every 0.27 of the height but are 0.3 tall, so each covers the bottom edge
        // of the one above. At 100 units high they start at 12, 39 and 66. Each is also 3 units
        // narrower at both sides than the last.
        const double y = h * 0.12 + i * h * 0.27;
        roundedRect(cr, 6 + i * 3, y, w - 12 - i * 6, h * 0.3, 14);
        fillStroke(cr, i % 2 ? hex(0xffe0ee) : hex(0xfff6fa), hex(0xc07898), 3);
        cairo_move_to(cr, 14 + i * 3, y + h * 0.22);
        cairo_line_to(cr, w - 14 - i * 3, y + h * 0.22);
        setColor(cr, hex(0xf49ac0));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

void drawOpenTowel(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 10, 16);
    cairo_curve_to(cr, w * 0.4, 4, w * 0.6, 28, w - 10, 12);
    cairo_line_to(cr, w - 18, h - 14);
    cairo_curve_to(cr, w * 0.6, h - 2, w * 0.4, h - 26, 16, h - 10);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xfff6fa), hex(0xc07898), 3);
    for (double y : {0.2, 0.8}) {
        // Here y is a fraction of the height. Both bands bend up and then down across the towel,
        // echoing its wavy edges.
        cairo_move_to(cr, 16, h * y);
        cairo_curve_to(cr, w * 0.4, h * y - 8, w * 0.6, h * y + 8, w - 16, h * y);
        setColor(cr, hex(0xf49ac0));
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 12; ++i) {
        // Four columns by three rows: the remainder picks the column and the integer division i /
        // 4 picks the row. The rows at 0.35, 0.5 and 0.65 of the height stay between the two
        // bands.
        cairo_arc(cr, w * (0.15 + (i % 4) * 0.23), h * (0.35 + (i / 4) * 0.15), 3, 0, 2 * M_PI);
        setColor(cr, hex(0xf0b8d0));
        cairo_fill(cr);
    }
}

// Adapts a function that draws in face coordinates to a picture of its own by moving the
// rectangle's corner to the origin. It ignores the picture's size and does no scaling, so the
// registered size has to match the rectangle. The rectangle is captured by value, so the result
// outlives this call.
DrawFn inFace(DesignRect rect, void (*draw)(cairo_t*)) {
    return [rect, draw](cairo_t* cr, double, double) {
        cairo_translate(cr, -rect.x, -rect.y);
        draw(cr);
    };
}

}  // namespace

// Ties each file name to a size and a drawing function. The names are the keys and often do not
// describe the content, so check the function beside a name before changing either.
void addSpaArt(ArtTable& table) {
    // Both treatment layers are registered with the same rectangle and size, so foam and face wash
    // cover the same part of the face.
    table.picture("ipad_L_MO_Mask_2.png", 288, 378, inFace(kFaceLayerRect, drawFoam));
    table.picture("ipad_L_MO_Mask_1.png", 288, 378, inFace(kFaceLayerRect, drawFaceWash));
    table.picture("ipad_L_MO_Mask_7.png", 130, 90, clearOfEdges(drawEyePad, 1));
    table.picture("ipad_L_MO_Mask_5.png", 26, 26, clearOfEdges(drawPimple, 1.5));
    table.picture("ipad-Dot@2x.png", 26, 26, clearOfEdges(drawSteamedDot, 1.5));
    // Both ends of the family's range are included. The lambda takes n by value, so each picture
    // keeps its own number and does not depend on the loop variable.
    for (int n = game::kStrayHairFamily.first; n <= game::kStrayHairFamily.last; ++n) {
        table.picture(game::kStrayHairFamily.name(n), 14, 24,
                      clearOfEdges([n](cairo_t* cr, double w, double h) { drawStrayHair(cr, w, h, n); }, 1.5));
    }
    table.picture("Ipad_Bottem_Slider.png", 768, 160, drawTray);
    table.picture("hide_dot_large.png", 100, 100, drawEraserDot);
    table.picture("Water_drop.png", 24, 34, drawWaterDrop);
    table.picture("SP_Star_Big.png", 80, 80, drawBigStar);

    table.picture("ipad_Chipiyo_1.png", 44, 130, drawTweezers);
    table.picture("ipad_Pimple_Pin.png", 110, 110, drawPimplePin);
    table.picture("ipad_Steam.png", 150, 160, drawSteamer);
    // drawBottle needs colours and a label besides the usual three arguments, so a lambda supplies
    // them; the shampoo below does the same.
    table.picture("ipad_Face_Wash.png", 90, 160, [](cairo_t* cr, double w, double h) {
        drawBottle(cr, w, h, hex(0x5ac878), hex(0x2a8a4a), "FACE");
    });
    table.picture("ipad_Face_Wash_Brush.png", 260, 90, drawFaceWashBrush);
    table.picture("ipad_Shampoo_on.png", 100, 170, [](cairo_t* cr, double w, double h) {
        drawBottle(cr, w, h, hex(0x6aa8f0), hex(0xe05090), "SHAMPOO");
    });
    table.picture("ipad_Bubble.png", 120, 110, drawBubbleTool);
    table.picture("shower.png", 160, 160, drawShower);
    table.picture("Tawel_2-ipad.png", 150, 100, drawFoldedTowel);
    table.picture("Tawel_1-ipad.png", 210, 190, drawOpenTowel);
}

}  // namespace artgen
