// Whole-screen backgrounds (JPEG): eleven scenes in the tablet size (768 x 1024) and redrawn in the
// tall-phone shape (640 x 1136, drawn at 768 x 1364), the title and certificate background at both sizes, and the
// certificate's frame and photo placeholder. Each scene is drawn for any size: positions scale
// with the picture's width and height, round things with the smaller factor.
#include <cmath>

#include "game/app/asset_catalog.h"
#include "tools/artgen/art_table.h"
#include "tools/artgen/draw_util.h"

namespace artgen {
namespace {

// Draws the game's full-screen scenes with cairo and registers them as pictures under their asset
// names. A scene function receives a Space, which turns fractions of the width and height into
// pixels and carries a uniform factor for lengths that must not be stretched. scene() wraps such a
// function into the callback the table stores, so registering a picture draws nothing yet. Scenes
// paint from back to front, later shapes covering earlier ones. Scattered marks come from a seeded
// generator, so a repeated run places them identically.
struct Space {
    double w, h, u;  // size and the uniform factor against 768 x 1024
    // Takes a fraction of the width, not pixels: x(0.25) is 192 on a picture 768 wide.
    double x(double fx) const { return fx * w; }
    double y(double fy) const { return fy * h; }
};


// A linear congruential generator; the same seed gives the same sequence, which keeps the artwork
// reproducible.
struct Random {
    unsigned seed;
    double next() {
        // Unsigned arithmetic wraps on overflow by definition, and the generator relies on that.
        // The low 8 bits are dropped because they repeat with short periods. Seed 1 becomes
        // 1103527590, shifted 4310654, so the result is 0.0654; results run from 0 to 0.9999.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 10000 / 10000.0;
    }
};

// `until` is the fraction of the height where the gradient ends. Below it nothing is painted, so a
// scene that passes less than 1 must cover the rest itself, as the beach does with sea and sand
// from 0.55 down.
void sky(cairo_t* cr, const Space& s, Rgb top, Rgb bottom, double until = 1.0) {
    cairo_rectangle(cr, 0, 0, s.w, s.y(until));
    fillVertical(cr, 0, s.y(until), top, bottom);
}

void ground(cairo_t* cr, const Space& s, double from, Rgb top, Rgb bottom) {
    cairo_move_to(cr, 0, s.y(from));
    // One control point lies above the line and one below, so the edge rises on the left and dips
    // on the right, by about 0.9 % of the height each way. What is painted behind must therefore
    // reach a little below `from`.
    cairo_curve_to(cr, s.x(0.3), s.y(from - 0.03), s.x(0.7), s.y(from + 0.03), s.w, s.y(from));
    cairo_line_to(cr, s.w, s.h);
    cairo_line_to(cr, 0, s.h);
    cairo_close_path(cr);
    fillVertical(cr, s.y(from), s.h, top, bottom);
}

void cloud(cairo_t* cr, double x, double y, double r) {
    // The four circles sit at -1.35, -0.45, 0.45 and 1.35 r, the odd ones larger and raised. They
    // form one path with a single fill, so the 0.9 opacity does not build up where they overlap.
    for (int i = 0; i < 4; ++i) cairo_arc(cr, x + (i - 1.5) * r * 0.9, y + (i % 2 ? -r * 0.35 : 0), r * (i % 2 ? 0.8 : 0.6), 0, 2 * M_PI);
    setColor(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
}

// Calls `draw` with a position and a size factor k from 0.6 up to just under 1.4. The range yFrom
// to yTo limits the centres only, so a mark may reach past it.
void scatter(const Space& s, int count, unsigned seed, std::function<void(double, double, double)> draw,
             double yFrom = 0, double yTo = 1) {
    Random random{seed};
    for (int i = 0; i < count; ++i) {
        // Each mark takes three numbers in a fixed order: x, y, then k. One more or one fewer
        // would move every later mark of the scene.
        const double x = random.next() * s.w, y = s.y(yFrom + random.next() * (yTo - yFrom));
        draw(x, y, 0.6 + random.next() * 0.8);
    }
}

void sparkleField(cairo_t* cr, const Space& s, int count, unsigned seed, Rgb c) {
    scatter(s, count, seed, [&](double x, double y, double k) {
        // k multiplies both lengths, so small and large sparkles keep the same shape.
        starPath(cr, x, y, 9 * s.u * k, 3.5 * s.u * k, 4);
        setColor(cr, c, 0.8);
        cairo_fill(cr);
    });
}

void tree(cairo_t* cr, const Space& s, double x, double base, double size, Rgb leaves) {
    // `base` is the y of the trunk's foot. At size 1 the trunk is 120 units high and the lowest
    // leaf circles reach down to 90, so they hide its top.
    cairo_rectangle(cr, x - 12 * s.u * size, base - 120 * s.u * size, 24 * s.u * size, 120 * s.u * size);
    setColor(cr, hex(0x8a5a30));
    cairo_fill(cr);
    // The outer circles are darker and sit 150 units up, the middle one 190. Each is filled on its
    // own because the colours differ, and the right one is painted over the middle one.
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, x + (i - 1) * 40 * s.u * size, base - (150 + (i % 2) * 40) * s.u * size, 60 * s.u * size, 0, 2 * M_PI);
        setColor(cr, i % 2 ? leaves : darker(leaves, 0.12));
        cairo_fill(cr);
    }
}

void flowerDot(cairo_t* cr, double x, double y, double r, Rgb c) {
    // 1.256 is about a fifth of a full turn, which spaces five petals evenly, and 6.3 is just over
    // 2 pi, so each circle closes.
    for (int p = 0; p < 5; ++p) cairo_arc(cr, x + r * std::cos(p * 1.256), y + r * std::sin(p * 1.256), r * 0.7, 0, 6.3);
    setColor(cr, c);
    cairo_fill(cr);
    cairo_arc(cr, x, y, r * 0.5, 0, 6.3);
    setColor(cr, hex(0xffe060));
    cairo_fill(cr);
}

// --- The eleven scenes ---------------------------------------------------------------------------

void bedroom(cairo_t* cr, const Space& s) {  // 1: a pink dressing room with heart wallpaper
    sky(cr, s, hex(0xffd6ea), hex(0xffb8d8));
    // The hearts come before the floor, which then covers the part of any heart hanging below
    // 0.75.
    scatter(s, 60, 1, [&](double x, double y, double k) {
        heartPath(cr, x, y, 26 * s.u * k);
        setColor(cr, {1, 1, 1}, 0.45);
        cairo_fill(cr);
    }, 0, 0.75);
    cairo_rectangle(cr, 0, s.y(0.75), s.w, s.h * 0.25);
    fillVertical(cr, s.y(0.75), s.h, hex(0xd89a70), hex(0xa86a40));
    // Side 0 is the left curtain and side 1 its mirror image, so each pair of fractions adds up to
    // 1. The hem at 0.76 falls just over the floor's edge at 0.75.
    for (int side : {0, 1}) {  // curtains
        cairo_move_to(cr, side ? s.w : 0, 0);
        cairo_curve_to(cr, side ? s.x(0.75) : s.x(0.25), s.y(0.3), side ? s.x(0.9) : s.x(0.1), s.y(0.6),
                       side ? s.x(0.8) : s.x(0.2), s.y(0.76));
        cairo_line_to(cr, side ? s.w : 0, s.y(0.76));
        cairo_close_path(cr);
        setColor(cr, hex(0xe0609a));
        cairo_fill(cr);
    }
}

void garden(cairo_t* cr, const Space& s) {  // 2
    sky(cr, s, hex(0x7ac8ff), hex(0xd8f0ff));
    cloud(cr, s.x(0.25), s.y(0.12), 50 * s.u);
    cloud(cr, s.x(0.75), s.y(0.2), 40 * s.u);
    ground(cr, s, 0.62, hex(0x8ae070), hex(0x3a9a3a));
    tree(cr, s, s.x(0.12), s.y(0.66), 1.3, hex(0x3aa84a));
    tree(cr, s, s.x(0.88), s.y(0.64), 1.1, hex(0x4ab85a));
    scatter(s, 70, 2, [&](double x, double y, double k) {
        const Rgb colours[] = {hex(0xff70a0), hex(0xffe050), hex(0xffffff), hex(0xb080ff)};
        // k * 10 cut to a whole number runs from 6 to 13, so the remainder takes all four values
        // and the colour follows from the size: 0.65 gives 6, then 2, the white one.
        flowerDot(cr, x, y, 9 * s.u * k, colours[int(k * 10) % 4]);
    }, 0.68, 1.0);
}

void beach(cairo_t* cr, const Space& s) {  // 3
    sky(cr, s, hex(0x40b0f0), hex(0xbfeaff), 0.55);
    cairo_arc(cr, s.x(0.78), s.y(0.14), 60 * s.u, 0, 2 * M_PI);
    setColor(cr, hex(0xffe060));
    cairo_fill(cr);
    cloud(cr, s.x(0.3), s.y(0.15), 45 * s.u);
    cairo_rectangle(cr, 0, s.y(0.55), s.w, s.y(0.2));
    fillVertical(cr, s.y(0.55), s.y(0.75), hex(0x2090d0), hex(0x60d0e0));
    // Six wave lines from 0.58 to 0.73, all within the sea's band of 0.55 to 0.75. Each consists
    // of eight relative curves an eighth of the width long, so a line ends exactly at the right
    // edge.
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 0, s.y(0.58 + i * 0.03));
        for (int k = 0; k < 8; ++k)
            cairo_rel_curve_to(cr, s.w / 16, -8 * s.u, s.w / 16, 8 * s.u, s.w / 8, 0);
        setColor(cr, {1, 1, 1}, 0.4);
        cairo_set_line_width(cr, 3 * s.u);
        cairo_stroke(cr);
    }
    // Starts at 0.74, inside the sea that ends at 0.75: the dip in the sand's edge reaches about
    // 0.749, so no unpainted gap opens between them.
    ground(cr, s, 0.74, hex(0xffe8b0), hex(0xf0c880));
    scatter(s, 14, 3, [&](double x, double y, double k) {
        starPath(cr, x, y, 16 * s.u * k, 7 * s.u * k, 5);
        setColor(cr, hex(0xff8a60));
        cairo_fill(cr);
    }, 0.8, 1.0);
}

void night(cairo_t* cr, const Space& s) {  // 4: a starry city night
    sky(cr, s, hex(0x101840), hex(0x4a3a90));
    sparkleField(cr, s, 90, 4, hex(0xffffd0));
    cairo_arc(cr, s.x(0.8), s.y(0.12), 55 * s.u, 0, 2 * M_PI);
    setColor(cr, hex(0xfff4c0));
    cairo_fill(cr);
    // A second disc in a colour close to the sky's covers part of the moon and leaves a crescent.
    cairo_arc(cr, s.x(0.83), s.y(0.1), 48 * s.u, 0, 2 * M_PI);
    setColor(cr, hex(0x1a2050));
    cairo_fill(cr);
    // One generator serves both roof heights and windows, so a change to the number of windows in
    // one house alters every house to its right.
    Random random{44};
    // Houses are 62 units wide at a step of 70, which leaves 8 units of sky between them. The last
    // may run past the right edge, where the surface cuts it off.
    for (double x = 0; x < s.w; x += 70 * s.u) {
        const double top = s.y(0.6 + random.next() * 0.15);
        cairo_rectangle(cr, x, top, 62 * s.u, s.h - top);
        setColor(cr, hex(0x201a40));
        cairo_fill(cr);
        // Windows stand 10, 30 and 50 units in from the wall, so the last, 10 wide, ends 2 units
        // short of the far side. About six in ten are lit; the others are not drawn.
        for (double wy = top + 16 * s.u; wy < s.h; wy += 30 * s.u)
            for (double wx = x + 10 * s.u; wx < x + 52 * s.u; wx += 20 * s.u)
                if (random.next() > 0.4) {
                    cairo_rectangle(cr, wx, wy, 10 * s.u, 14 * s.u);
                    setColor(cr, hex(0xffe080), 0.9);
                    cairo_fill(cr);
                }
    }
}

void castle(cairo_t* cr, const Space& s) {  // 5
    sky(cr, s, hex(0xc8a8ff), hex(0xffd8f0));
    cloud(cr, s.x(0.2), s.y(0.1), 40 * s.u);
    const double base = s.y(0.7);
    for (int i = 0; i < 5; ++i) {
        // The heights come out as 200, 320, 320, 320 and 200 units, since the odd towers and the
        // middle one each gain 120.
        const double x = s.x(0.18 + i * 0.16), tw = 70 * s.u, top = base - (200 + (i % 2 ? 120 : 0) + (i == 2 ? 120 : 0)) * s.u;
        cairo_rectangle(cr, x - tw / 2, top, tw, base - top);
        setColor(cr, hex(0xf4e8ff));
        // Keeps the path, so the outline that follows runs along the same rectangle.
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x9a80c0));
        cairo_set_line_width(cr, 3 * s.u);
        cairo_stroke(cr);
        cairo_move_to(cr, x - tw * 0.65, top);
        cairo_line_to(cr, x, top - 90 * s.u);
        cairo_line_to(cr, x + tw * 0.65, top);
        cairo_close_path(cr);
        setColor(cr, hex(0xe070b0));
        cairo_fill(cr);
    }
    // The wall goes over the towers and hides their lowest 160 units, which leaves at least 40 of
    // each tower showing above it.
    cairo_rectangle(cr, s.x(0.15), base - 160 * s.u, s.x(0.7), 160 * s.u);
    setColor(cr, hex(0xeadcff));
    cairo_fill(cr);
    ground(cr, s, 0.7, hex(0x9ae080), hex(0x5ab05a));
}

void stage(cairo_t* cr, const Space& s) {  // 6: a fashion stage with spotlights
    sky(cr, s, hex(0x3a0a2a), hex(0x7a1a4a));
    // At the floor the beams span 0.05 to 0.35, 0.35 to 0.65 and 0.65 to 0.95. They meet without
    // overlapping, so no strip is brighter than the rest.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, s.x(0.2 + i * 0.3), 0);
        cairo_line_to(cr, s.x(0.05 + i * 0.3), s.y(0.8));
        cairo_line_to(cr, s.x(0.35 + i * 0.3), s.y(0.8));
        cairo_close_path(cr);
        setColor(cr, hex(0xfff0c0), 0.18);
        cairo_fill(cr);
    }
    // Painted after the beams, so the outer two pass behind the curtains; the floor in turn covers
    // the curtains from 0.8 down.
    for (int side : {0, 1}) {
        cairo_rectangle(cr, side ? s.x(0.85) : 0, 0, s.x(0.15), s.h);
        fillVertical(cr, 0, s.h, hex(0xd02040), hex(0x801020));
    }
    cairo_rectangle(cr, 0, 0, s.w, s.y(0.08));
    setColor(cr, hex(0xb01030));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, s.y(0.8), s.w, s.y(0.2));
    fillVertical(cr, s.y(0.8), s.h, hex(0xa06030), hex(0x603010));
    sparkleField(cr, s, 30, 6, hex(0xffe080));
}

/// A lit candle standing on `base`: wax, wick and a flame inside a warm glow.
void candle(cairo_t* cr, double x, double base, double height) {
    const double w = height * 0.5;
    // The glow is painted first so that wax, wick and flame stay sharp on top of it.
    softSpot(cr, x, base - height - w * 0.9, w * 1.6, w * 1.9, hex(0xfff0b0), 0.55, 0.15);
    roundedRect(cr, x - w / 2, base - height, w, height, w * 0.15);
    fillVertical(cr, base - height, base, hex(0xfffaf0), hex(0xf0dcc8));
    cairo_move_to(cr, x, base - height);
    cairo_line_to(cr, x, base - height - w * 0.25);
    setColor(cr, hex(0x3a2a20));
    // Keeps the wick at least one pixel wide when the candle is small.
    cairo_set_line_width(cr, std::max(1.0, w * 0.08));
    cairo_stroke(cr);
    dropPath(cr, x, base - height - w * 0.75, w * 0.55, w * 1.1);
    setColor(cr, hex(0xffa020));
    cairo_fill(cr);
    // The smaller, paler drop must come second, or the orange one would hide it.
    dropPath(cr, x, base - height - w * 0.62, w * 0.28, w * 0.6);
    setColor(cr, hex(0xfff6c0));
    cairo_fill(cr);
}

void spaRoom(cairo_t* cr, const Space& s) {  // 7: aqua tiles, plants and candles
    sky(cr, s, hex(0xc8f4f0), hex(0x90dcd8));
    // Tiles are 60 units wide at a step of 64, leaving narrow joints. The loops run until they
    // pass the far edges, so the last row and column may be cut by the picture.
    for (double y = 0; y < s.h; y += 64 * s.u)
        for (double x = 0; x < s.w; x += 64 * s.u) {
            cairo_rectangle(cr, x + 2, y + 2, 60 * s.u, 60 * s.u);
            setColor(cr, {1, 1, 1}, 0.25);
            cairo_fill(cr);
        }
    for (int side : {0, 1}) {
        const double x = side ? s.x(0.9) : s.x(0.1), base = s.y(0.78);
        roundedRect(cr, x - 40 * s.u, base - 70 * s.u, 80 * s.u, 70 * s.u, 10 * s.u);
        setColor(cr, hex(0xf0e0d0));
        cairo_fill(cr);
        for (int l = 0; l < 5; ++l) {
            ellipsePath(cr, x + (l - 2) * 18 * s.u, base - (120 + (l % 2) * 30) * s.u, 16 * s.u, 55 * s.u);
            setColor(cr, hex(0x3aa860));
            cairo_fill(cr);
        }
    }
    cairo_rectangle(cr, 0, s.y(0.8), s.w, s.y(0.2));
    fillVertical(cr, s.y(0.8), s.h, hex(0xf0f4f4), hex(0xc0d8d8));
    // Candles on a wall shelf at each side, beside the head and well above the tool tray.
    for (int side : {0, 1}) {
        // Both shelves are 0.18 wide, so 0.03 on the left and 0.79 on the right leave the same
        // margin of 0.03.
        const double left = side ? s.x(0.79) : s.x(0.03), shelf = s.y(0.5);
        roundedRect(cr, left, shelf, s.x(0.18), 12 * s.u, 4 * s.u);
        setColor(cr, hex(0xb08868));
        cairo_fill(cr);
        // The shelf's top edge serves as the candle's base. The first candle is 46 units high at
        // 0.05 along the shelf, the second 34 units high at 0.13.
        for (int i = 0; i < 2; ++i) candle(cr, left + s.x(0.05 + i * 0.08), shelf, (i ? 34 : 46) * s.u);
    }
}

/// The tall phone's one room for the spa, the make-up and the dress-up (they share a single
/// background there): a bright salon with a lit arched mirror behind the character, shelves of
/// towels and bottles at the sides, plants and a tiled floor.
void salonRoom(cairo_t* cr, const Space& s) {
    // Stops at 0.8 because the tiled floor paints everything below.
    sky(cr, s, hex(0xffeae2), hex(0xffd8d0), 0.8);
    for (double x = 24 * s.u; x < s.w; x += 64 * s.u) {
        cairo_rectangle(cr, x, 0, 22 * s.u, s.y(0.8));
        setColor(cr, {1, 1, 1}, 0.22);
        cairo_fill(cr);
    }
    // Wainscot along the lower wall.
    cairo_rectangle(cr, 0, s.y(0.62), s.w, s.y(0.18));
    fillVertical(cr, s.y(0.62), s.y(0.8), hex(0xfff6f2), hex(0xf4dcd6));
    // Six panels of 0.13 at a step of 0.165 run from 0.02 to 0.975 of the width.
    for (int i = 0; i < 6; ++i) {
        roundedRect(cr, s.x(0.02 + i * 0.165), s.y(0.645), s.x(0.13), s.y(0.13), 8 * s.u);
        setColor(cr, hex(0xe0b8b0));
        cairo_set_line_width(cr, 3 * s.u);
        cairo_stroke(cr);
    }
    // The arched mirror with its bulbs.
    auto arch = [&](double inset) {
        // The inset moves the sides and the top inwards and shortens the radius by the same
        // amount, so every inset shares one arc centre and the rim has an even width. The radius
        // is half the opening, which makes the arc meet both sides.
        const double l = s.x(0.2) + inset, r = s.x(0.8) - inset, top = s.y(0.06) + inset, bottom = s.y(0.58) - inset;
        const double radius = (r - l) / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, l, bottom);
        cairo_line_to(cr, l, top + radius);
        // y grows downwards in cairo, so going from pi to 2 pi passes over the top.
        cairo_arc(cr, (l + r) / 2, top + radius, radius, M_PI, 2 * M_PI);
        cairo_line_to(cr, r, bottom);
        cairo_close_path(cr);
    };
    arch(0);
    setColor(cr, hex(0xe8c078));
    cairo_fill(cr);
    // Covers all but 18 units of the gold shape below, which leaves the frame.
    arch(18 * s.u);
    fillVertical(cr, s.y(0.08), s.y(0.58), hex(0xeaf8ff), hex(0xc4e2f0));
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, s.x(0.3 + i * 0.12), s.y(0.5));
        cairo_line_to(cr, s.x(0.4 + i * 0.12), s.y(0.2));
        setColor(cr, {1, 1, 1}, 0.35);
        cairo_set_line_width(cr, 14 * s.u);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 7; ++i) {
        // Seven bulbs stand 30 degrees apart around the arch's own centre. Taking 9 units off the
        // outer radius puts them in the middle of the 18-unit rim; at 768 wide that is 230.4 - 9 =
        // 221.4.
        const double a = M_PI + i * M_PI / 6, radius = s.x(0.3) - 9 * s.u;
        const double bx = s.x(0.5) + std::cos(a) * radius, by = s.y(0.06) + s.x(0.3) + std::sin(a) * radius;
        softSpot(cr, bx, by, 20 * s.u, 20 * s.u, hex(0xfff4c0), 0.6, 0.2);
        cairo_arc(cr, bx, by, 8 * s.u, 0, 2 * M_PI);
        setColor(cr, hex(0xfffbe0));
        cairo_fill(cr);
    }
    // Shelves with folded towels and bottles.
    for (int side : {0, 1}) {
        const double left = side ? s.x(0.84) : s.x(0.01), width = s.x(0.15);
        for (int row = 0; row < 2; ++row) {
            const double shelf = s.y(0.26 + row * 0.16);
            roundedRect(cr, left, shelf, width, 10 * s.u, 3 * s.u);
            setColor(cr, hex(0xc09478));
            cairo_fill(cr);
            if (row == 0) {
                for (int t = 0; t < 3; ++t) {
                    // Each towel is 16 units high at a step of 17, counted upwards from the shelf,
                    // so a one-unit gap separates the stack.
                    roundedRect(cr, left + 8 * s.u, shelf - (t + 1) * 17 * s.u, width - 16 * s.u, 16 * s.u, 6 * s.u);
                    setColor(cr, t % 2 ? hex(0xffc8dc) : hex(0xfff4f8));
                    cairo_fill(cr);
                }
            } else {
                const Rgb bottles[] = {hex(0x7ac8e8), hex(0xf08ab8), hex(0xa0d890)};
                for (int b = 0; b < 3; ++b) {
                    // The bottles are 38, 50 and 38 units high, centred at 0.2, 0.5 and 0.8 of the
                    // shelf.
                    const double bx = left + width * (0.2 + b * 0.3), height = (38 + (b % 2) * 12) * s.u;
                    roundedRect(cr, bx - 10 * s.u, shelf - height, 20 * s.u, height, 6 * s.u);
                    setColor(cr, bottles[b]);
                    cairo_fill(cr);
                    // The cap starts 9 units above the bottle and is 10 high, so it overlaps by
                    // one unit and shows no seam.
                    roundedRect(cr, bx - 5 * s.u, shelf - height - 9 * s.u, 10 * s.u, 10 * s.u, 2 * s.u);
                    setColor(cr, hex(0xffffff));
                    cairo_fill(cr);
                }
            }
        }
    }
    // Plants in the corners, standing on the floor.
    for (int side : {0, 1}) {
        const double x = side ? s.x(0.92) : s.x(0.08), base = s.y(0.8);
        for (int l = 0; l < 5; ++l) {
            ellipsePath(cr, x + (l - 2) * 14 * s.u, base - (100 + (l % 2) * 26) * s.u, 13 * s.u, 46 * s.u);
            setColor(cr, l % 2 ? hex(0x3aa860) : hex(0x58c078));
            cairo_fill(cr);
        }
        // Painted after the leaves, so the pot hides whatever hangs below its rim.
        roundedRect(cr, x - 34 * s.u, base - 62 * s.u, 68 * s.u, 62 * s.u, 10 * s.u);
        setColor(cr, hex(0xf8f0ff));
        cairo_fill(cr);
    }
    // Tiled floor.
    cairo_rectangle(cr, 0, s.y(0.8), s.w, s.y(0.2));
    fillVertical(cr, s.y(0.8), s.h, hex(0xfff4ec), hex(0xe8d0c8));
    // Five rows of 0.04 fill the floor's 0.2 exactly. Only squares whose row and column add up to
    // an even number are tinted, which gives the chequered pattern.
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 12; ++col) {
            if ((row + col) % 2) continue;
            cairo_rectangle(cr, col * s.w / 12, s.y(0.8 + row * 0.04), s.w / 12, s.y(0.04));
            setColor(cr, hex(0xf4b8c8), 0.45);
            cairo_fill(cr);
        }
    }
}

void studio(cairo_t* cr, const Space& s) {  // 8: a make-up studio with a lit mirror
    sky(cr, s, hex(0xf0d8ff), hex(0xd8b0f0));
    roundedRect(cr, s.x(0.12), s.y(0.08), s.x(0.76), s.y(0.6), 30 * s.u);
    setColor(cr, hex(0xfff4e0));
    cairo_fill(cr);
    // The glass leaves a rim 0.04 of the width at the sides; the bulbs at 0.14 and 0.86 sit in the
    // middle of it.
    roundedRect(cr, s.x(0.16), s.y(0.11), s.x(0.68), s.y(0.54), 24 * s.u);
    fillVertical(cr, s.y(0.11), s.y(0.65), hex(0xe0f4ff), hex(0xb0d8f0));
    for (int i = 0; i < 8; ++i) {
        for (int side : {0, 1}) {
            cairo_arc(cr, side ? s.x(0.86) : s.x(0.14), s.y(0.12 + i * 0.075), 13 * s.u, 0, 2 * M_PI);
            setColor(cr, hex(0xfff8b0));
            cairo_fill(cr);
        }
    }
    cairo_rectangle(cr, 0, s.y(0.72), s.w, s.y(0.28));
    fillVertical(cr, s.y(0.72), s.h, hex(0xf8f0ff), hex(0xc8a8e0));
}

void winter(cairo_t* cr, const Space& s) {  // 9
    sky(cr, s, hex(0x9ad0ff), hex(0xeaf6ff));
    ground(cr, s, 0.66, hex(0xffffff), hex(0xd8ecff));
    for (int i = 0; i < 3; ++i) {
        const double x = s.x(0.15 + i * 0.35), base = s.y(0.68 - (i % 2) * 0.02);
        // Three tiers from the bottom up, with half-widths of 70, 55 and 40 units. Each tip stands
        // 110 above its own foot while the next tier begins at 60, so neighbours overlap by 50.
        for (int t = 0; t < 3; ++t) {
            cairo_move_to(cr, x - (70 - t * 15) * s.u, base - t * 60 * s.u);
            cairo_line_to(cr, x, base - (110 + t * 60) * s.u);
            cairo_line_to(cr, x + (70 - t * 15) * s.u, base - t * 60 * s.u);
            cairo_close_path(cr);
            setColor(cr, hex(0x2a8a5a));
            cairo_fill(cr);
        }
    }
    // Snow falls last and over the whole picture, so flakes lie in front of the trees.
    scatter(s, 120, 9, [&](double x, double y, double k) {
        cairo_arc(cr, x, y, 5 * s.u * k, 0, 2 * M_PI);
        setColor(cr, {1, 1, 1}, 0.9);
        cairo_fill(cr);
    });
}

void autumn(cairo_t* cr, const Space& s) {  // 10
    sky(cr, s, hex(0xffc880), hex(0xfff0c8));
    ground(cr, s, 0.65, hex(0xd0a050), hex(0x9a6a30));
    tree(cr, s, s.x(0.15), s.y(0.68), 1.4, hex(0xe06a20));
    tree(cr, s, s.x(0.5), s.y(0.63), 1.0, hex(0xd8a020));
    tree(cr, s, s.x(0.85), s.y(0.68), 1.3, hex(0xc84020));
    scatter(s, 60, 10, [&](double x, double y, double k) {
        ellipsePath(cr, x, y, 10 * s.u * k, 5 * s.u * k);
        // k is centred on 1, so about half the leaves, the larger ones, are red and the smaller
        // ones yellow.
        setColor(cr, k > 1 ? hex(0xe05a20) : hex(0xf0b020));
        cairo_fill(cr);
    });
}

void candy(cairo_t* cr, const Space& s) {  // 11: a rainbow candy land
    sky(cr, s, hex(0xb8e8ff), hex(0xfff0fa));
    const uint32_t bands[] = {0xff6060, 0xffa040, 0xffe050, 0x70d070, 0x60a0ff, 0xa070e0};
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        // The radius shrinks by 26 units a band, the same as the line width, so the bands touch
        // without gap or overlap: 330, 304 and so on down to 200.
        cairo_arc(cr, s.x(0.5), s.y(0.62), (330 - i * 26) * s.u, M_PI, 2 * M_PI);
        setColor(cr, hex(bands[i]));
        cairo_set_line_width(cr, 26 * s.u);
        cairo_stroke(cr);
    }
    // The clouds hide the rainbow's ends. At 768 x 1024 the left ends lie between 41 and 197
    // pixels and the cloud spans about 18 to 213.
    cloud(cr, s.x(0.15), s.y(0.6), 50 * s.u);
    cloud(cr, s.x(0.85), s.y(0.6), 50 * s.u);
    ground(cr, s, 0.68, hex(0xffc0e0), hex(0xff90c8));
    scatter(s, 12, 11, [&](double x, double y, double k) {
        cairo_arc(cr, x, y, 20 * s.u * k, 0, 2 * M_PI);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xff4090));
        cairo_set_line_width(cr, 6 * s.u * k);
        cairo_stroke(cr);
    }, 0.75, 1.0);
}

void titleBackground(cairo_t* cr, const Space& s) {
    cairo_rectangle(cr, 0, 0, s.w, s.h);
    // The outer circle reaches beyond the farthest corner at both registered sizes, so the colour
    // keeps changing right to the edges: at 768 x 1024 that corner is about 725 pixels away and
    // the radius is 819.
    cairo_pattern_t* g = cairo_pattern_create_radial(s.w / 2, s.h * 0.4, 10, s.w / 2, s.h * 0.4, s.h * 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.85, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.72, 0.45, 0.85);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    scatter(s, 40, 21, [&](double x, double y, double k) {
        heartPath(cr, x, y, 30 * s.u * k);
        setColor(cr, {1, 1, 1}, 0.3);
        cairo_fill(cr);
    });
    // Uses another seed than the hearts; with the same one the sparkles would land on the hearts'
    // positions.
    sparkleField(cr, s, 70, 22, {1, 1, 1});
}

using Scene = void (*)(cairo_t*, const Space&);
// The order is the numbering of the assets: background n uses entry n - 1. Moving an entry changes
// which file gets which scene.
const Scene kScenes[] = {bedroom, garden, beach, night, castle, stage, spaRoom, studio, winter, autumn, candy};

DrawFn scene(Scene draw) {
    // The smaller ratio becomes the uniform factor, so round shapes stay round and fit the tighter
    // direction: 768 x 1364 gives min(1, 1.33) = 1, and 1242 x 2208 gives about 1.62. The lambda
    // holds a copy of the function pointer and can outlive this call.
    return [draw](cairo_t* cr, double w, double h) { draw(cr, {w, h, std::min(w / 768, h / 1024)}); };
}

// --- Certificate frame and photo ------------------------------------------------------------------

void drawFrame(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, hex(0xf8d878), hex(0xc89030));
    // Insets and line widths here are plain pixels, not scaled units, because the frame is
    // registered at one size, 520 x 740.
    roundedRect(cr, 10, 10, w - 20, h - 20, 16);
    setColor(cr, hex(0x8a5a10));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // At that size the cream panel measures 468 x 624, slightly more than the 456 x 608 photo
    // picture.
    roundedRect(cr, 26, 58, w - 52, h - 116, 8);
    setColor(cr, hex(0xfff8e8));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        // The remainder picks left or right and the division top or bottom: 0 is top left, 1 top
        // right, 2 bottom left and 3 bottom right.
        heartPath(cr, i % 2 ? w - 30 : 30, i / 2 ? h - 28 : 30, 26);
        setColor(cr, hex(0xff6090));
        cairo_fill(cr);
    }
    outlinedText(cr, "Glow Parlour", w / 2, 33, 34, hex(0xfff8e0), hex(0x8a4a10), 5, w - 100);
    outlinedText(cr, "Certificate of Beauty", w / 2, h - 30, 30, hex(0xfff8e0), hex(0x8a4a10), 5, w - 100);
}

void drawPhotoPlaceholder(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, hex(0xf0f0f8), hex(0xd0d0e0));
    cairo_arc(cr, w / 2, h * 0.4, w * 0.16, 0, 2 * M_PI);
    setColor(cr, hex(0xb0b0c8));
    cairo_fill(cr);
    ellipsePath(cr, w / 2, h * 0.78, w * 0.3, h * 0.2);
    // Uses the colour set for the head, since cairo_fill clears the path but keeps the source.
    cairo_fill(cr);
}

constexpr int kTallBackgroundWidth = 768;
// 1136 x 768 / 640 is 1363.2, rounded up so that no strip at the window's edge stays uncovered.
constexpr int kTallBackgroundHeight = 1364;

}  // namespace

void addBackgroundArt(ArtTable& table) {
    // The bound must match the number of entries in kScenes, as n - 1 indexes that array directly.
    for (int n = 1; n <= 11; ++n) {
        table.picture(game::kBackgroundFamily.name(n), 768, 1024, scene(kScenes[n - 1]));
        // The screens draw the tall-phone family at minScale (640 / 768 on a 640 x 1136 window), so
        // it is drawn in that window's shape at 768 wide: 768 x 1364 then fills the window.
        // The first is the one background the tall phone's spa, make-up and dress-up all show: a
        // salon that suits each of them rather than the dressing room.
        table.picture(game::kTallBackgroundFamily.name(n), kTallBackgroundWidth, kTallBackgroundHeight,
                      scene(n == 1 ? salonRoom : kScenes[n - 1]));
    }
    // The same drawing serves both title sizes; only the Space built for each differs.
    table.picture("BG-ipad.jpg", 768, 1024, scene(titleBackground));
    // Shown at 0.63 x the tall phone's 640 / 768: 1242 x 2208 then fills 640 x 1136.
    table.picture("BG_Splash-i6+.jpg", 1242, 2208, scene(titleBackground));
    // The photo (the snapshot stretched into it) keeps the window's 3 : 4 shape; the frame around it
    // leaves room for the name above and the title below, clear of the buttons.
    table.picture("BG_Frame_2_PG_4-ipad.jpg", 520, 740, drawFrame);
    table.picture("BG_Frame_1_PG_4-ipad.jpg", 456, 608, drawPhotoPlaceholder);
}

}  // namespace artgen
