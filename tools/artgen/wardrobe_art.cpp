// Dress-up wardrobe pictures: twelve dresses, six each of earrings (Buti), shoes (Gogle),
// necklaces, crowns (the Purse layer sits on the head), gloves, socks, and five flowers, drawn in
// the dress-up design space where the body's arms, legs and neck are; and the nine category icons,
// each showing its category's first item on a round plate. Clothing is light with dark outlines so
// the red, green and blue tints (which multiply the picture) read clearly.
#include <cmath>

#include "game/app/asset_catalog.h"
#include "game/dressup/dressup_pictures.h"
#include "tools/artgen/art_table.h"
#include "tools/artgen/draw_util.h"
#include "tools/artgen/face_model.h"

namespace artgen {
namespace {

// The paired x values written as plain numbers below, such as 360 and 422 or 350 and 432, have
// their midpoint at 391. They line up with the shapes built from kMid only while it has that
// value, so moving the body means changing both.
constexpr double kMid = kDressupFaceX;

// Shared dark outline for the accessories. Dresses are outlined in their own trim colour instead.
const Rgb kInk = hex(0x4a3050);

/// Mirrors a left-side x across the body's middle for side = +1.
double sideX(int side, double leftX) { return side < 0 ? leftX : 2 * kMid - leftX; }

// --- Dresses -----------------------------------------------------------------------------------

struct DressLook {
    Rgb colour;
    Rgb trim;
    double hem;       // y of the hem
    double halfWidth; // skirt half-width at the hem
    int sleeves;      // 0 straps, 1 puff sleeves, 2 off the shoulder
    int pattern;      // 0 plain, 1 dots, 2 stripes, 3 hearts, 4 flowers, 5 stars, 6 ruffles
};

// Row order is the dress number: dress 1 is the first entry. drawDress wraps its index with a
// literal 12, so adding or removing rows means changing that number too.
const DressLook kDresses[] = {
    {hex(0xfff0f6), hex(0xd070a0), 975, 345, 1, 6}, {hex(0xe6f2ff), hex(0x5080c0), 600, 125, 0, 1},
    {hex(0xfffbea), hex(0xc0a040), 960, 260, 2, 5}, {hex(0xf0e8ff), hex(0x8060c0), 680, 150, 1, 2},
    {hex(0xeafff2), hex(0x40a070), 585, 115, 0, 4}, {hex(0xfffce0), hex(0xc0a020), 975, 300, 0, 3},
    {hex(0xfff0e6), hex(0xd08050), 665, 175, 2, 6}, {hex(0xffffff), hex(0x707090), 970, 200, 2, 5},
    {hex(0xffe8f0), hex(0xe05090), 565, 165, 0, 5}, {hex(0xe8fbff), hex(0x40a0b0), 975, 350, 1, 4},
    {hex(0xf2f2f6), hex(0x606080), 625, 135, 0, 2}, {hex(0xfffaf0), hex(0xa08060), 975, 280, 1, 1},
};

// Builds the closed skirt outline without painting it, so the caller can fill, clip and stroke the
// same shape. It runs from the waist down the right side, along the hem and back up the left.
void skirtPath(cairo_t* cr, const DressLook& d) {
    cairo_move_to(cr, 360, 418);
    cairo_line_to(cr, 422, 418);
    cairo_curve_to(cr, kMid + d.halfWidth * 0.35, 470, kMid + d.halfWidth * 0.9, d.hem - (d.hem - 420) * 0.4,
                   kMid + d.halfWidth, d.hem - 8);
    // The ends sit at hem - 8 and the control points at hem + 8, so the hem sags to a quarter of
    // the first plus three quarters of the second: hem + 4 at the middle.
    cairo_curve_to(cr, kMid + d.halfWidth * 0.5, d.hem + 8, kMid - d.halfWidth * 0.5, d.hem + 8,
                   kMid - d.halfWidth, d.hem - 8);
    cairo_curve_to(cr, kMid - d.halfWidth * 0.9, d.hem - (d.hem - 420) * 0.4, kMid - d.halfWidth * 0.35, 470,
                   360, 418);
    cairo_close_path(cr);
}

// Scatters the pattern over a plain box around the body's middle. Shapes can overhang that box and
// the garment, so callers run this inside insidePath. Patterns 0 and 6 paint nothing here;
// drawDress adds the ruffles itself.
void patternFill(cairo_t* cr, int pattern, Rgb trim, double top, double bottom, double halfWidth) {
    // A fixed seed makes the scattered patterns come out the same on every run. The unsigned
    // arithmetic wraps on overflow by definition, and next() yields values from 0 up to but not
    // including 1.
    unsigned seed = 17 + pattern;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 10000 / 10000.0; };
    switch (pattern) {
    case 1:
        for (double y = top; y < bottom; y += 40)
            for (double x = kMid - halfWidth; x < kMid + halfWidth; x += 40) {
                // Shifts every other row by half a step: y = 420 gives int(10.5) = 10, so no
                // shift, and y = 460 gives 11, so 20.
                cairo_arc(cr, x + (int(y / 40) % 2) * 20, y, 5, 0, 2 * M_PI);
                setColor(cr, trim, 0.4);
                cairo_fill(cr);
            }
        break;
    case 2:
        for (double x = kMid - halfWidth; x < kMid + halfWidth; x += 22) {
            cairo_rectangle(cr, x, top, 6, bottom - top);
            setColor(cr, trim, 0.3);
            cairo_fill(cr);
        }
        break;
    case 3:
    case 4:
    case 5:
        // The number of shapes follows the area, so density looks alike on large and small pieces.
        // A skirt from 420 to 970 with half-width 260 gets int(47.67) = 47; the bodice, 152 high
        // with half-width 50, gets 2.
        for (int i = 0; i < int((bottom - top) * halfWidth / 3000); ++i) {
            // The order of the two next() calls matters: x takes the first value and y the second,
            // so swapping them or adding a call moves every later shape.
            const double x = kMid - halfWidth + next() * 2 * halfWidth, y = top + next() * (bottom - top);
            if (pattern == 3) heartPath(cr, x, y, 16);
            else if (pattern == 5) starPath(cr, x, y, 9, 4, 5);
            else {
                // Five petals a fifth of a turn apart (1.256 is about 2 pi / 5). They form one
                // path and are filled together, so the half-transparent colour does not darken
                // where petals overlap.
                for (int p = 0; p < 5; ++p) cairo_arc(cr, x + 6 * std::cos(p * 1.256), y + 6 * std::sin(p * 1.256), 4, 0, 6.3);
            }
            setColor(cr, trim, 0.5);
            cairo_fill(cr);
        }
        break;
    default:
        break;
    }
}

// Paints from back to front: skirt, bodice over its top edge, waist band over the seam, then
// sleeves or straps. Changing the order would expose edges that later pieces cover.
void drawDress(cairo_t* cr, int n) {
    // n counts from 1 and must not be lower, since 0 would give index -1. Numbers past 12 start
    // again, so 13 draws dress 1.
    const DressLook& d = kDresses[(n - 1) % 12];
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Skirt.
    skirtPath(cr, d);
    setColor(cr, d.colour);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
    // The bottom is set to hem + 10 because the hem curve dips to hem + 4; the clip trims the
    // rest.
    patternFill(cr, d.pattern, d.trim, 420, d.hem + 10, d.halfWidth);
    if (d.pattern == 6) {
        for (int i = 1; i <= 3; ++i) {
            // Three rows at the quarter points of the skirt. With the hem at 975 they fall at
            // 558.75, 697.5 and 836.25.
            const double y = 420 + (d.hem - 420) * i / 4.0;
            cairo_new_path(cr);
            // With y pointing down, the angles 0 to pi trace the lower half of the circle, so the
            // scallops hang. Cairo joins each arc to the previous one with a straight line, which
            // also draws a line along the top of the row.
            for (double x = kMid - d.halfWidth; x < kMid + d.halfWidth; x += 28) cairo_arc(cr, x + 14, y, 14, 0, M_PI);
            setColor(cr, d.trim, 0.8);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    }
    });
    setColor(cr, d.trim);
    cairo_set_line_width(cr, 3.5);
    // No path is built here: the outline depends on the skirt path still being current after
    // insidePath, although the pattern drawing inside used paths of its own.
    cairo_stroke(cr);
    // Bodice.
    const double neckTop = d.sleeves == 2 ? 300 : 290;
    cairo_move_to(cr, 350, d.sleeves == 2 ? 300 : 270);
    cairo_curve_to(cr, 372, neckTop + 8, 410, neckTop + 8, 432, d.sleeves == 2 ? 300 : 270);
    cairo_curve_to(cr, 440, 330, 428, 390, 424, 422);
    cairo_line_to(cr, 358, 422);
    cairo_curve_to(cr, 354, 390, 342, 330, 350, d.sleeves == 2 ? 300 : 270);
    cairo_close_path(cr);
    setColor(cr, d.colour);
    cairo_fill_preserve(cr);
    // patternFill has no drawing for ruffles, so a ruffled dress gets dots on the bodice. The
    // half-width of 50 is enough to cover the bodice, whose sides stay within about 46 of the
    // middle.
    insidePath(cr, [&] { patternFill(cr, d.pattern == 6 ? 1 : d.pattern, d.trim, 270, 422, 50); });
    setColor(cr, d.trim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Waist band with a bow.
    roundedRect(cr, 358, 412, 66, 14, 6);
    fillStroke(cr, lighter(d.trim, 0.45), d.trim, 2);
    heartPath(cr, kMid, 420, 18);
    fillStroke(cr, lighter(d.trim, 0.2), darker(d.trim, 0.2), 1.5);
    // Sleeves or straps.
    for (int side : {-1, 1}) {
        // Puff sleeves are ellipses laid over the bodice's top corners, off-the-shoulder sleeves
        // are flat bands reaching outwards, and any other value gives a short strap that is just a
        // stroked line.
        if (d.sleeves == 1) {
            ellipsePath(cr, sideX(side, 342), 280, 22, 20);
            fillStroke(cr, d.colour, d.trim, 3);
        } else if (d.sleeves == 2) {
            cairo_move_to(cr, sideX(side, 352), 300);
            cairo_curve_to(cr, sideX(side, 330), 296, sideX(side, 318), 300, sideX(side, 312), 312);
            cairo_curve_to(cr, sideX(side, 325), 318, sideX(side, 340), 316, sideX(side, 354), 316);
            cairo_close_path(cr);
            fillStroke(cr, d.colour, d.trim, 3);
        } else {
            cairo_move_to(cr, sideX(side, 360), 280);
            cairo_line_to(cr, sideX(side, 356), 260);
            setColor(cr, d.trim);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    }
}

// --- Accessories -------------------------------------------------------------------------------

void drawEarrings(cairo_t* cr, int n) {
    const Rgb colours[] = {hex(0xffe070), hex(0xffffff), hex(0xfff0a0), hex(0xffb0d0), hex(0xd0f0ff), hex(0xe0c0ff)};
    // The colour wraps after six but the shape below is chosen by n itself, so a number above 6
    // would get a repeated colour on the default tassel shape. The other accessories work the same
    // way with their own default or plain shapes.
    const Rgb c = colours[(n - 1) % 6];
    for (int side : {-1, 1}) {
        // On the lobes, just inside the ears, so each earring fits its narrow rectangle.
        const double x = sideX(side, 352), top = 172;
        cairo_set_line_width(cr, 1.6);
        switch (n) {
        case 1:
            cairo_arc(cr, x, top + 10, 8, 0, 2 * M_PI);
            setColor(cr, kInk);
            cairo_set_line_width(cr, 4.5);
            // Outlines a line by stroking it twice: ink first and wider, then the colour on the
            // preserved path. Here 4.5 under 3 leaves a rim of 0.75 on each side. Chains, straps,
            // gloves and stems use the same method.
            cairo_stroke_preserve(cr);
            setColor(cr, c);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 2:
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x, top + 10);
            setColor(cr, kInk);
            cairo_stroke(cr);
            cairo_arc(cr, x, top + 17, 6.5, 0, 2 * M_PI);
            fillStroke(cr, c, kInk, 1.6);
            break;
        case 3:
            starPath(cr, x, top + 14, 10, 4.5, 5);
            fillStroke(cr, c, kInk, 1.6);
            break;
        case 4:
            heartPath(cr, x, top + 14, 20);
            fillStroke(cr, c, kInk, 1.6);
            break;
        case 5:
            cairo_move_to(cr, x, top + 2);
            cairo_line_to(cr, x + 6, top + 12);
            cairo_line_to(cr, x, top + 26);
            cairo_line_to(cr, x - 6, top + 12);
            cairo_close_path(cr);
            fillStroke(cr, c, kInk, 1.6);
            break;
        default:
            cairo_arc(cr, x, top + 4, 3.5, 0, 2 * M_PI);
            fillStroke(cr, c, kInk, 1.4);
            for (int i = -2; i <= 2; ++i) {
                cairo_move_to(cr, x, top + 7);
                // Five strands fan out from one point, ending 4.4 either side of the centre. They
                // are gathered into one path and stroked together after the loop.
                cairo_line_to(cr, x + i * 2.2, top + 26);
            }
            setColor(cr, darker(c, 0.3));
            cairo_set_line_width(cr, 1.8);
            cairo_stroke(cr);
            break;
        }
    }
}

void drawShoes(cairo_t* cr, int n) {
    const Rgb colours[] = {hex(0xffd8ea), hex(0xffffff), hex(0xf0f6ff), hex(0xffe0e0), hex(0xf4e4cc), hex(0xfff4c0)};
    const Rgb c = colours[(n - 1) % 6];
    for (int side : {-1, 1}) {
        // The two x values are swapped for the right foot because mirroring reverses them: 354 to
        // 386 on the left becomes 396 to 428 on the right. The min and max on the next line
        // guarantee left < right, which the widths below depend on.
        const double l = sideX(side, side < 0 ? 354 : 386), r = sideX(side, side < 0 ? 386 : 354);
        const double left = std::min(l, r), right = std::max(l, r), x = (left + right) / 2;
        const double bootTop = n == 2 ? 790 : n == 5 ? 860 : 888;
        // Shaft (for boots) and the foot.
        if (n == 2 || n == 5) {
            // The shaft runs down to 925, behind the foot, which is painted afterwards and starts
            // near 896, so no gap or lower shaft edge shows.
            roundedRect(cr, left + 3, bootTop, right - left - 6, 925 - bootTop, 8);
            fillStroke(cr, c, kInk, 2.5);
            // Laces start 14 below the boot's top and stop before the foot, so their number
            // follows the height: six on the tall boot (804 to 884) and two on the ankle boot (874
            // and 890).
            for (double y = bootTop + 14; y < 900; y += 16) {
                cairo_move_to(cr, x - 6, y);
                cairo_line_to(cr, x + 6, y + 6);
                setColor(cr, darker(c, 0.45));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
        if (n == 6) {  // sandal straps criss-crossing up the leg
            for (double y = 830; y < 890; y += 18) {
                cairo_move_to(cr, left + 4, y);
                cairo_line_to(cr, right - 4, y + 10);
                setColor(cr, kInk);
                cairo_set_line_width(cr, 4.5);
                cairo_stroke_preserve(cr);
                setColor(cr, c);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
        }
        // The foot is common to all six shoes. Shafts and straps have to come before it and the
        // heel, sole and heart after it, so that each overlaps the right way.
        cairo_move_to(cr, left, 908);
        cairo_curve_to(cr, left, 892, right, 892, right, 908);
        cairo_line_to(cr, right + 2, 930);
        cairo_curve_to(cr, right, 940, left, 940, left - 2, 930);
        cairo_close_path(cr);
        fillStroke(cr, c, kInk, 2.5);
        if (n == 4) {  // heels
            cairo_rectangle(cr, x - 3, 930, 6, 12);
            fillStroke(cr, darker(c, 0.3), kInk, 2);
        }
        if (n == 3) {  // sneaker sole and laces
            cairo_rectangle(cr, left - 2, 928, right - left + 4, 7);
            fillStroke(cr, hex(0x80b0ff), kInk, 2);
        }
        if (n == 1) {
            heartPath(cr, x, 902, 12);
            setColor(cr, hex(0xff70a8));
            cairo_fill(cr);
        }
    }
}

void drawNecklace(cairo_t* cr, int n) {
    const Rgb colours[] = {hex(0xffffff), hex(0xffe070), hex(0xd0b0ff), hex(0xa0e0ff), hex(0xfff090), hex(0xffc0d8)};
    const Rgb c = colours[(n - 1) % 6];
    const double depth = n == 3 ? 262 : 282;  // a choker sits higher
    // Builds the chain as two mirrored curves meeting at the body's middle, where it reaches its
    // lowest point, d. It leaves painting to the caller, which lets the double chain reuse it at
    // another depth.
    auto chain = [&](double d) {
        cairo_move_to(cr, 377, 240);
        cairo_curve_to(cr, 376, d - 10, 386, d, kMid, d);
        cairo_curve_to(cr, 396, d, 406, d - 10, 405, 240);
    };
    if (n == 1 || n == 4) {  // beads
        for (int i = 0; i <= 12; ++i) {
            // Thirteen beads follow half an ellipse from one side of the neck to the other. Bead 0
            // is at (377, 242), bead 6 at the middle at depth 282, and bead 12 at (405, 242).
            const double t = i / 12.0, a = M_PI * t;
            const double x = kMid - 14 * std::cos(a), y = 242 + (depth - 242) * std::sin(a);
            cairo_arc(cr, x, y, 3.6, 0, 2 * M_PI);
            // On necklace 4 the mix weight repeats 0, 0.5, 1 along the string, giving three
            // alternating shades.
            fillStroke(cr, n == 4 ? mix(c, hex(0xff80c0), (i % 3) / 2.0) : c, kInk, 1.2);
        }
    } else {
        chain(depth);
        setColor(cr, kInk);
        cairo_set_line_width(cr, n == 3 ? 6 : 3.5);
        cairo_stroke_preserve(cr);
        setColor(cr, c);
        cairo_set_line_width(cr, n == 3 ? 4 : 2);
        cairo_stroke(cr);
        if (n == 6) {  // a second, longer chain
            chain(depth + 14);
            setColor(cr, kInk);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
    // Pendant.
    const double py = depth + 12;
    switch (n) {
    case 2: heartPath(cr, kMid, py, 22); break;
    case 3: cairo_arc(cr, kMid, depth + 5, 6, 0, 2 * M_PI); break;
    case 5: starPath(cr, kMid, py, 12, 5, 5); break;
    case 6: dropPath(cr, kMid, py + 8, 12, 22); break;
    default: cairo_arc(cr, kMid, depth + 8, 6, 0, 2 * M_PI); break;
    }
    fillStroke(cr, lighter(c, 0.2), kInk, 1.8);
}

void drawCrown(cairo_t* cr, int n) {
    const Rgb colours[] = {hex(0xffe680), hex(0xf0f4ff), hex(0xffd0e8), hex(0xffe0f0), hex(0xfff0a0), hex(0xe8d8ff)};
    const Rgb c = colours[(n - 1) % 6];
    const double l = 350, r = 432, base = 106;
    switch (n) {
    case 2:  // tiara: an arc with a tall middle
    case 4: {
        // The upper edge climbs in two curves to a peak at base - 46, then the lower edge returns
        // in one shallow arch, so the tiara is thin at the sides. Both tiaras share this and
        // differ in the jewel.
        cairo_move_to(cr, l, base);
        cairo_curve_to(cr, l + 10, base - 22, kMid - 18, base - 30, kMid, base - 46);
        cairo_curve_to(cr, kMid + 18, base - 30, r - 10, base - 22, r, base);
        cairo_curve_to(cr, r - 20, base - 8, l + 20, base - 8, l, base);
        cairo_close_path(cr);
        fillStroke(cr, c, kInk, 2.5);
        if (n == 4) heartPath(cr, kMid, base - 22, 20);
        else cairo_arc(cr, kMid, base - 24, 6, 0, 2 * M_PI);
        fillStroke(cr, hex(0xff70b0), kInk, 1.8);
        break;
    }
    case 3:  // a ring of small flowers
        for (int i = 0; i < 7; ++i) {
            // Spreads seven flowers evenly from x = 356 to 426 and lifts the middle one by 6, so
            // the ring appears to curve round the head.
            const double x = l + 6 + i * (r - l - 12) / 6.0, y = base - 8 - 6 * std::sin(M_PI * i / 6.0);
            for (int p = 0; p < 5; ++p) cairo_arc(cr, x + 5 * std::cos(p * 1.256), y + 5 * std::sin(p * 1.256), 4.2, 0, 6.3);
            fillStroke(cr, i % 2 ? c : hex(0xfff8c0), kInk, 1.4);
            cairo_arc(cr, x, y, 2.5, 0, 6.3);
            setColor(cr, hex(0xffb020));
            cairo_fill(cr);
        }
        break;
    default: {  // pointed crowns: 1 five points, 5 stars on top, 6 tall with jewels
        const int points = n == 6 ? 3 : 5;
        const double height = n == 6 ? 42 : 36;  // the jewels stay under the rectangle's top
        cairo_move_to(cr, l, base);
        for (int i = 0; i <= points * 2; ++i) {
            const double x = l + (r - l) * i / (points * 2.0);
            // Odd steps are peaks and even steps are valleys at 45% of the height. Crown 1 has its
            // peaks at 106 - 36 = 70 and its valleys at 89.8. Both ends are valleys, so the sides
            // rise straight from the base.
            cairo_line_to(cr, x, i % 2 ? base - height : base - height * 0.45);
        }
        cairo_line_to(cr, r, base);
        cairo_close_path(cr);
        fillStroke(cr, c, kInk, 2.5);
        roundedRect(cr, l, base - 12, r - l, 12, 3);
        fillStroke(cr, darker(c, 0.12), kInk, 2);
        for (int i = 0; i < points; ++i) {
            // This is the x of the odd steps in the zigzag above, so each jewel lands on a peak.
            // If the outline's spacing changes, this must change with it.
            const double x = l + (r - l) * (2 * i + 1) / (points * 2.0);
            if (n == 5) starPath(cr, x, base - height - 4, 7, 3, 5);
            else cairo_arc(cr, x, base - height, n == 6 ? 5 : 3.5, 0, 6.3);
            fillStroke(cr, i % 2 ? hex(0x80c0ff) : hex(0xff6090), kInk, 1.4);
        }
        break;
    }
    }
}

void drawGloves(cairo_t* cr, int n) {
    const Rgb colours[] = {hex(0xffffff), hex(0xffd8e8), hex(0xefe4ff), hex(0xdcefff), hex(0xfff0c8), hex(0xf0fff0)};
    const Rgb c = colours[(n - 1) % 6];
    for (int side : {-1, 1}) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const bool longGlove = n == 1 || n == 3 || n == 6;
        // Forearm part: from the wrist towards the elbow.
        cairo_move_to(cr, sideX(side, 190), 381);
        // The long gloves end below the rectangle's top, round cap and outline included.
        cairo_line_to(cr, sideX(side, longGlove ? 241 : 205), longGlove ? 346 : 371);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 27);
        cairo_stroke_preserve(cr);
        setColor(cr, c);
        cairo_set_line_width(cr, 23);
        cairo_stroke(cr);
        // The hand.
        const double hx = sideX(side, 172), hy = 394;
        cairo_arc(cr, hx, hy, n == 4 ? 22 : 19, 0, 2 * M_PI);
        fillStroke(cr, c, kInk, 2.2);
        if (n != 4) {
            // Multiplying by side puts the thumb on the outer side of both hands, as hx is already
            // mirrored.
            ellipsePath(cr, hx + side * 15, hy - 10, 6, 9);  // thumb
            fillStroke(cr, c, kInk, 2);
        }
        if (n == 3) {  // lace holes
            for (int i = 0; i < 5; ++i) {
                // The holes step 12 across and 8 up from (200, 375) to (248, 343), close to the
                // slope of the forearm line, so they stay on the glove.
                cairo_arc(cr, sideX(side, 200 + i * 12), 375 - i * 8, 3, 0, 6.3);
                setColor(cr, darker(c, 0.25));
                cairo_fill(cr);
            }
        }
        if (n == 5 || n == 2) {  // a bow at the cuff
            heartPath(cr, sideX(side, 204), 370, 16);
            fillStroke(cr, hex(0xff80b0), kInk, 1.6);
        }
        if (n == 6) {
            cairo_arc(cr, sideX(side, 250), 341, 6, 0, 6.3);
            fillStroke(cr, hex(0x80e0ff), kInk, 1.6);
        }
    }
}

// Straight segments that meet at the knee: x goes from 347 at y = 544 to 355 at 700, 360 at 780
// and 362 at 893. Nothing is clamped, so beyond those ends the nearest slope simply continues.
// Keep the joins equal when changing a segment.
double legOuter(double y) {  // the left leg's outer edge
    return y < 700 ? 347 + (y - 544) * 8 / 156 : y < 780 ? 355 + (y - 700) * 5 / 80 : 360 + (y - 780) * 2 / 113;
}
// The inner edge uses the same breakpoints: 390.5 at y = 544, 389 at 700, 384 at 780 and 378 at
// 893. The leg is therefore 43.5 wide at the top and 16 at the ankle.
double legInner(double y) {
    return y < 700 ? 390.5 - (y - 544) * 1.5 / 156 : y < 780 ? 389 - (y - 700) * 5 / 80 : 384 - (y - 780) * 6 / 113;
}

// Each sock follows the leg from its own top down, so a new length needs just another entry in
// tops. The sock is filled, patterned inside its outline, stroked, and then given a cuff that
// hides the top edge.
void drawSocks(cairo_t* cr, int n) {
    const Rgb colours[] = {hex(0xffffff), hex(0xffe0ee), hex(0xf2eaff), hex(0xe0f4ff), hex(0xfff6d8), hex(0xeaffea)};
    const Rgb trims[] = {hex(0xff6090), hex(0x60a0ff), hex(0x9070d0), hex(0x40a0c0), hex(0xe0a020), hex(0x40b060)};
    const Rgb c = colours[(n - 1) % 6], trim = trims[(n - 1) % 6];
    const double tops[] = {560, 700, 548, 860, 620, 740};
    // Sock 6 stops at 880, above the foot, as a leg warmer; the rest reach 928 and get a foot.
    const double top = tops[(n - 1) % 6], bottom = n == 6 ? 880 : 928;
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        // After cairo_new_path the first cairo_line_to acts as a move, so the outline starts
        // cleanly. The 2.5 pushes the sock outside the leg's edge so that no skin shows beside it.
        for (double y = top; y <= bottom; y += 8) cairo_line_to(cr, sideX(side, legOuter(y) - 2.5), y);
        if (n != 6) {
            // The foot's corners, 354 and 386, match the span that drawShoes uses, so sock and
            // shoe sit on the same foot.
            cairo_line_to(cr, sideX(side, 354), 928);
            cairo_line_to(cr, sideX(side, 386), 928);
        }
        for (double y = bottom; y >= top; y -= 8) cairo_line_to(cr, sideX(side, legInner(y) + 2.5), y);
        cairo_close_path(cr);
        setColor(cr, c);
        cairo_fill_preserve(cr);
        insidePath(cr, [&] {
        if (n == 1 || n == 6) {
            for (double y = top; y < bottom; y += n == 1 ? 24 : 10) {
                // The bars run from 300 to 500, across both legs, and rely on the clip to keep
                // them on the current sock.
                cairo_rectangle(cr, 300, y, 200, n == 1 ? 11 : 3);
                setColor(cr, trim, n == 1 ? 0.45 : 0.3);
                cairo_fill(cr);
            }
        } else if (n == 2) {
            for (double y = top + 8; y < bottom; y += 18)
                for (double x = 330; x < 450; x += 14) {
                    cairo_arc(cr, x + (int(y) % 36 ? 7 : 0), y, 3, 0, 6.3);
                    setColor(cr, trim, 0.45);
                    cairo_fill(cr);
                }
        } else if (n == 3) {  // lace diamonds
            cairo_set_line_width(cr, 1.5);
            setColor(cr, trim, 0.6);
            // Two sets of 45-degree lines cross to make the diamonds. Each drops 400, more than
            // this sock's 380, so they reach the toe. One stroke for all of them keeps the
            // crossings from going darker.
            for (double d = -400; d < 400; d += 14) {
                cairo_move_to(cr, 300 + d, top);
                cairo_line_to(cr, 300 + d + 400, top + 400);
                cairo_move_to(cr, 500 + d, top);
                cairo_line_to(cr, 100 + d, top + 400);
            }
            cairo_stroke(cr);
        }
        });
        setColor(cr, darker(trim, 0.3));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        // A cuff, with a bow on the over-knee pair and a frill on the ankle socks.
        const double cuffLeft = std::min(sideX(side, legOuter(top)), sideX(side, legInner(top))) - 4;
        roundedRect(cr, cuffLeft, top - 3, std::abs(legInner(top) - legOuter(top)) + 8, 9, 4);
        fillStroke(cr, trim, darker(trim, 0.35), 1.5);
        if (n == 5) {
            heartPath(cr, sideX(side, (legOuter(top) + legInner(top)) / 2), top + 4, 16);
            fillStroke(cr, hex(0xff80b0), kInk, 1.5);
        }
    }
}

void drawFlower(cairo_t* cr, int n) {
    // The same point as the left hand's centre in drawGloves, so the flower is held there. Move
    // both together.
    const double hx = 172, hy = 394;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Unlike the necklace's chain, this paints straight away. Stems must come before the blooms so
    // that each bloom covers its stem's end.
    auto stem = [&](double topX, double topY) {
        cairo_move_to(cr, hx, hy + 10);
        cairo_curve_to(cr, hx + 2, hy - 60, topX - 4, topY + 60, topX, topY);
        setColor(cr, hex(0x2a7a2a));
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0x7ad070));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    };
    auto leaf = [&](double x, double y, double dir) {
        ellipsePath(cr, x + dir * 12, y, 14, 6);
        fillStroke(cr, hex(0x90e080), hex(0x2a7a2a), 2);
    };
    switch (n) {
    case 1: {  // a rose
        stem(hx, 270);
        leaf(hx, 330, -1);
        // Draws the largest circle first, with radii 33, 26, 19 and 12, because each one is filled
        // and would hide any smaller one already there.
        for (int i = 3; i >= 0; --i) {
            cairo_arc(cr, hx, 262, 12 + i * 7, 0, 2 * M_PI);
            fillStroke(cr, mix(hex(0xffd0dc), hex(0xff7aa0), i / 3.0), hex(0xa02050), 2);
        }
        break;
    }
    case 2: {  // a sunflower
        stem(hx, 270);
        leaf(hx, 340, 1);
        for (int p = 0; p < 14; ++p) {
            const double a = p * 2 * M_PI / 14;
            // The petals overlap their neighbours and reach inwards to 16 from the centre; the
            // disc of radius 22 painted afterwards hides those inner ends.
            ellipsePath(cr, hx + 30 * std::cos(a), 260 + 30 * std::sin(a), 14, 14);
            fillStroke(cr, hex(0xfff080), hex(0xa08000), 1.8);
        }
        cairo_arc(cr, hx, 260, 22, 0, 2 * M_PI);
        fillStroke(cr, hex(0xa0703a), hex(0x5a3a10), 2);
        break;
    }
    case 3:  // three tulips
    case 4: {  // a daisy bouquet
        // Tulips use the first three positions and daisies all five. The loops stay separate so
        // that every stem is down before any bloom, otherwise a later stem could cross an earlier
        // flower.
        const double tops[][2] = {{hx - 40, 250}, {hx, 226}, {hx + 40, 250}, {hx - 22, 290}, {hx + 24, 286}};
        const int count = n == 3 ? 3 : 5;
        for (int i = 0; i < count; ++i) stem(tops[i][0], tops[i][1]);
        for (int i = 0; i < count; ++i) {
            const double x = tops[i][0], y = tops[i][1];
            if (n == 3) {
                cairo_move_to(cr, x - 16, y - 18);
                cairo_line_to(cr, x - 8, y - 6);
                cairo_line_to(cr, x, y - 22);
                cairo_line_to(cr, x + 8, y - 6);
                cairo_line_to(cr, x + 16, y - 18);
                cairo_curve_to(cr, x + 18, y + 10, x - 18, y + 10, x - 16, y - 18);
                cairo_close_path(cr);
                fillStroke(cr, i == 1 ? hex(0xffd0f0) : hex(0xfff0b0), hex(0xa04070), 2);
            } else {
                for (int p = 0; p < 10; ++p) {
                    const double a = p * M_PI / 5;
                    ellipsePath(cr, x + 13 * std::cos(a), y + 13 * std::sin(a), 7, 7);
                    fillStroke(cr, {1, 1, 1}, hex(0x8080a0), 1.4);
                }
                cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
                fillStroke(cr, hex(0xffd040), hex(0xa08000), 1.4);
            }
        }
        // A ribbon round the stems above the hand.
        heartPath(cr, hx, hy - 26, 22);
        fillStroke(cr, hex(0xff9ad0), hex(0xa04070), 2);
        break;
    }
    default: {  // a lily
        stem(hx, 262);
        leaf(hx, 320, -1);
        leaf(hx, 350, 1);
        for (int p = 0; p < 6; ++p) {
            // Cairo fixes path points under the transform in force when they are added, and
            // restoring does not discard the path. The petal therefore keeps its rotation, while
            // the fill and outline happen back in the normal space.
            cairo_save(cr);
            cairo_translate(cr, hx, 250);
            cairo_rotate(cr, p * M_PI / 3);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 14, -14, 10, -36, 0, -46);
            cairo_curve_to(cr, -10, -36, -14, -14, 0, 0);
            cairo_restore(cr);
            fillStroke(cr, hex(0xf0f0ff), hex(0x6060a0), 2);
        }
        cairo_arc(cr, hx, 250, 6, 0, 2 * M_PI);
        fillStroke(cr, hex(0xffc040), hex(0xa07000), 1.5);
        break;
    }
    }
}

// --- Icons -------------------------------------------------------------------------------------

/// A round pastel plate with one wardrobe item fitted in it: the item's design-space box `area`
/// is scaled to fill the plate.
void categoryIcon(cairo_t* cr, double w, double h, Rgb plate, DesignRect area, std::function<void(cairo_t*)> item) {
    roundButton(cr, w, h, plate);
    // Leaves a margin of 16% on each side: 24 on a 150-wide icon, with 102 left for the item.
    const double inset = w * 0.16;
    // The smaller ratio keeps the proportions. For the dress box of 480 by 740 it is 102 / 740 =
    // 0.138, set by the height. Outlines shrink or grow by the same factor.
    const double scale = std::min((w - 2 * inset) / area.w, (h - 2 * inset) / area.h);
    cairo_save(cr);
    // Cairo applies these to the drawing in reverse order: the box's centre moves to the origin,
    // is scaled, then moves to the plate's centre. Nothing clips to the box, so parts outside it
    // can still show if they land within the picture.
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -(area.x + area.w / 2), -(area.y + area.h / 2));
    item(cr);
    cairo_restore(cr);
}

// Drawn in a small space of its own, 100 wide and 56 high, not in the body's design space. The box
// given for the hair icon is centred on it.
void drawComb(cairo_t* cr) {
    roundedRect(cr, 0, 0, 100, 26, 8);
    fillStroke(cr, hex(0xff9ad0), hex(0x9a3a70), 3);
    for (int i = 0; i < 12; ++i) {
        // The teeth start at 22, inside the back's height of 26, so they join it without a gap.
        roundedRect(cr, 4 + i * 8, 22, 4.5, 34, 2);
        fillStroke(cr, hex(0xff9ad0), hex(0x9a3a70), 1.5);
    }
}

// Adds one picture for each number from f.first to f.last inclusive, at one pixel per design unit.
// The number goes straight to draw, so a family has to start at 1 or above.
void family(ArtTable& table, const game::AssetFamily& f, DesignRect rect, void (*draw)(cairo_t*, int)) {
    for (int n = f.first; n <= f.last; ++n) {
        // Worn over the body: kept two pixels clear of the picture's edges.
        table.picture(f.name(n), int(rect.w), int(rect.h), clearOfEdges([rect, draw, n](cairo_t* cr, double, double) {
            // Moves the rectangle's corner to the picture's corner, letting the draw functions
            // keep using body coordinates. For dresses, design point (35, 234) becomes (0, 0).
            cairo_translate(cr, -rect.x, -rect.y);
            draw(cr, n);
        }, 2));
    }
}

}  // namespace

// Each rectangle must enclose every item of its family, outlines included. The widest skirt,
// half-width 350, spans 41 to 741 inside the dress rectangle's 35 to 749; a wider one would need a
// larger rectangle.
void addWardrobeArt(ArtTable& table) {
    family(table, game::kDressFamily, {35, 234, 714, 749}, drawDress);
    family(table, game::kButiFamily, {342, 170, 96, 28}, drawEarrings);
    family(table, game::kGogleFamily, {324, 783, 108, 161}, drawShoes);
    family(table, game::kNecklesFamily, {351, 227, 81, 97}, drawNecklace);
    family(table, game::kPurseFamily, {339, 53, 103, 66}, drawCrown);
    family(table, game::kGlovesFamily, {136, 331, 497, 93}, drawGloves);
    family(table, game::kSocksFamily, {320, 544, 121, 391}, drawSocks);
    family(table, game::kFlowerFamily, {101, 204, 145, 217}, drawFlower);

    struct Icon {
        const char* name;
        Rgb plate;
        DesignRect area;
        void (*draw)(cairo_t*, int);
    };
    // Each box frames item 1 and can be tighter than the family's rectangle. The earring box holds
    // just the left one, and the right one lands far off the icon. Dress 1 is wider than its box,
    // but its 690 units shrink to about 95 pixels and still fit the 102 available.
    const Icon icons[] = {
        {game::dressup::kButiIconPicture, hex(0xffb0d8), {333, 168, 26, 32}, drawEarrings},
        {game::dressup::kDressIconPicture, hex(0xb0d8ff), {150, 250, 480, 740}, drawDress},
        {game::dressup::kGogleIconPicture, hex(0xc8f0b0), {340, 880, 100, 64}, drawShoes},
        {game::dressup::kNecklesIconPicture, hex(0xe0c8ff), {355, 230, 72, 90}, drawNecklace},
        {game::dressup::kPurseIconPicture, hex(0xffe0a0), {344, 52, 94, 62}, drawCrown},
        {game::dressup::kFlowerIconPicture, hex(0xffc8c8), {110, 204, 125, 217}, drawFlower},
        {game::dressup::kGlovesIconPicture, hex(0xb8f0f0), {140, 331, 140, 93}, drawGloves},
        {game::dressup::kSocksIconPicture, hex(0xfff0a0), {335, 544, 60, 391}, drawSocks},
    };
    for (const Icon& icon : icons) {
        // Copies the entry into the callback, because icons is local to this function and a
        // reference to it would dangle if the callback ran later.
        table.picture(icon.name, 150, 150, [icon](cairo_t* cr, double w, double h) {
            categoryIcon(cr, w, h, icon.plate, icon.area, [icon](cairo_t* c) { icon.draw(c, 1); });
        });
    }
    // Kept out of the table because drawComb takes no item number and so does not fit the draw
    // pointer's type.
    table.picture(game::dressup::kHairIconPicture, 150, 150, [](cairo_t* cr, double w, double h) {
        categoryIcon(cr, w, h, hex(0xffd0b0), {-4, -10, 108, 76}, drawComb);
    });
}

}  // namespace artgen
