// The character and her face layers: the spa and make-up body, the dress-up body, eyes, brows,
// eye shadow, eye liner, blush, lipsticks, the make-up hair, the dress-up hair styles and the spa
// head towel. Each face layer is drawn in face space through its own design rectangle, so it lands
// on the body's face.
#include <cmath>

#include "game/app/asset_catalog.h"
#include "tools/artgen/art_table.h"
#include "tools/artgen/face_model.h"

namespace artgen {

namespace {

const Rgb kSkin = hex(0xf6d2b8);

/// Face-space drawing into a picture whose top-left corner is the rectangle's corner.
DrawFn inRect(DesignRect rect, std::function<void(cairo_t*)> draw) {
    return [rect, draw](cairo_t* cr, double, double) {
        cairo_translate(cr, -rect.x, -rect.y);
        draw(cr);
    };
}

// --- Bodies ---------------------------------------------------------------------------------

void drawSpaBody(cairo_t* cr) {
    const double cx = kFaceCentreX;
    // Shoulders and chest: filled as one shape, outlined only along the shoulders, since the neck
    // (drawn next) joins them along the top.
    auto shoulders = [cr, cx](bool closed) {
        cairo_move_to(cr, cx - 60, 850);
        cairo_curve_to(cr, cx - 150, 880, cx - 300, 880, cx - 330, 960);
        cairo_line_to(cr, cx - 345, 1030);
        if (closed) {
            cairo_line_to(cr, cx + 345, 1030);
        } else {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx + 345, 1030);
        }
        cairo_line_to(cr, cx + 330, 960);
        cairo_curve_to(cr, cx + 300, 880, cx + 150, 880, cx + 60, 850);
        if (closed) cairo_close_path(cr);
    };
    shoulders(true);
    setColor(cr, kSkin);
    cairo_fill(cr);
    shoulders(false);
    setColor(cr, darker(kSkin, 0.35));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    FaceStyle style;
    drawHead(cr, style);
    // A spa robe: white with a pink trim, crossing over the chest.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 120, 885);
        cairo_curve_to(cr, cx + side * 250, 890, cx + side * 330, 920, cx + side * 345, 1030);
        cairo_line_to(cr, cx - side * 40, 1030);
        cairo_curve_to(cr, cx + side * 10, 980, cx + side * 60, 930, cx + side * 120, 885);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xfdf6fa), hex(0xc07090), 3);
        cairo_move_to(cr, cx + side * 120, 885);
        cairo_curve_to(cr, cx + side * 60, 930, cx + side * 10, 980, cx - side * 40, 1030);
        setColor(cr, hex(0xf090b8));
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
    }
}

void drawDressupBody(cairo_t* cr) {
    const Rgb outline = darker(kSkin, 0.35);
    const double mid = kDressupFaceX;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Arms held out and down: shoulder, elbow, wrist, hand.
    for (int side : {-1, 1}) {
        auto x = [&](double left) { return side < 0 ? left : 2 * mid - left; };
        cairo_move_to(cr, x(350), 268);
        cairo_line_to(cr, x(268), 328);
        cairo_line_to(cr, x(195), 378);
        setColor(cr, outline);
        cairo_set_line_width(cr, 25);
        cairo_stroke_preserve(cr);
        setColor(cr, kSkin);
        cairo_set_line_width(cr, 20);
        cairo_stroke(cr);
        cairo_arc(cr, x(172), 394, 17, 0, 2 * M_PI);
        fillStroke(cr, kSkin, outline, 2.5);
    }
    // Legs down to the feet.
    for (int side : {-1, 1}) {
        auto x = [&](double left) { return side < 0 ? left : 2 * mid - left; };
        cairo_move_to(cr, x(350), 490);
        cairo_curve_to(cr, x(345), 600, x(356), 700, x(360), 780);
        cairo_line_to(cr, x(362), 893);
        cairo_line_to(cr, x(356), 926);
        cairo_line_to(cr, x(384), 926);
        cairo_line_to(cr, x(378), 893);
        cairo_curve_to(cr, x(384), 780, x(390), 700, x(390), 600);
        cairo_line_to(cr, x(391), 490);
        cairo_close_path(cr);
        fillStroke(cr, kSkin, outline, 2.5);
    }
    // Torso.
    cairo_move_to(cr, 352, 258);
    cairo_line_to(cr, 430, 258);
    cairo_curve_to(cr, 446, 270, 440, 330, 422, 420);
    cairo_curve_to(cr, 440, 470, 440, 520, 432, 540);
    cairo_line_to(cr, 350, 540);
    cairo_curve_to(cr, 342, 520, 342, 470, 360, 420);
    cairo_curve_to(cr, 342, 330, 336, 270, 352, 258);
    cairo_close_path(cr);
    fillStroke(cr, kSkin, outline, 2.5);
    // A plain pale slip, so she is dressed when every wardrobe layer is off.
    cairo_move_to(cr, 356, 300);
    cairo_curve_to(cr, 380, 292, 402, 292, 426, 300);
    cairo_curve_to(cr, 432, 340, 424, 390, 422, 420);
    cairo_curve_to(cr, 444, 470, 448, 520, 446, 560);
    cairo_line_to(cr, 336, 560);
    cairo_curve_to(cr, 334, 520, 338, 470, 360, 420);
    cairo_curve_to(cr, 358, 390, 350, 340, 356, 300);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xfbe6ee), hex(0xc08aa0), 2.5);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, mid + side * 30, 298);
        cairo_line_to(cr, mid + side * 38, 262);
        setColor(cr, hex(0xc08aa0));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The head, where the make-up pictures land at their dress-up scale.
    cairo_save(cr);
    applyDressupFaceMapping(cr);
    FaceStyle style;
    style.lineScale = 2.6;
    drawHead(cr, style);
    cairo_restore(cr);
}

// --- Face layers ----------------------------------------------------------------------------

const Rgb kIrisColours[] = {hex(0x7a4a24), hex(0x2f7fd8), hex(0x2f9a4a), hex(0xc08a2a), hex(0x6f8090), hex(0x8a4ad0)};

void almondPath(cairo_t* cr, double x, double y, double hw, double hh) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - hw, y + 2);
    cairo_curve_to(cr, x - hw * 0.5, y - hh * 1.25, x + hw * 0.5, y - hh * 1.25, x + hw, y - 2);
    cairo_curve_to(cr, x + hw * 0.5, y + hh * 1.05, x - hw * 0.5, y + hh * 1.05, x - hw, y + 2);
    cairo_close_path(cr);
}

void drawEyes(cairo_t* cr, int variant) {
    const Rgb iris = kIrisColours[(variant - 1) % 6];
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kLeftEyeX : kRightEyeX, y = kEyeY;
        almondPath(cr, x, y, kEyeHalfWidth, kEyeHalfHeight);
        setColor(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        insidePath(cr, [&] {
        cairo_arc(cr, x, y, 17, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 4, x, y, 17);
        const Rgb inner = lighter(iris, 0.35), outer = darker(iris, 0.3);
        cairo_pattern_add_color_stop_rgb(g, 0, inner.r, inner.g, inner.b);
        cairo_pattern_add_color_stop_rgb(g, 1, outer.r, outer.g, outer.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColor(cr, darker(iris, 0.55));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, x, y, 7.5, 0, 2 * M_PI);
        setColor(cr, hex(0x141018));
        cairo_fill(cr);
        cairo_arc(cr, x + 5, y - 6, 4.5, 0, 2 * M_PI);
        setColor(cr, {1, 1, 1}, 0.95);
        cairo_fill(cr);
        });
        setColor(cr, hex(0x8a6a60));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Upper lid line and lashes sweeping outwards.
        cairo_move_to(cr, x - kEyeHalfWidth, y + 2);
        cairo_curve_to(cr, x - kEyeHalfWidth * 0.5, y - kEyeHalfHeight * 1.25, x + kEyeHalfWidth * 0.5,
                       y - kEyeHalfHeight * 1.25, x + kEyeHalfWidth, y - 2);
        setColor(cr, hex(0x201418));
        cairo_set_line_width(cr, 4.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            const double t = 0.55 + i * 0.13;
            const double lx = x + side * (t - 0.5) * 2 * kEyeHalfWidth * 0.95;
            const double ly = y - kEyeHalfHeight * 0.95 * std::sin(M_PI * (1 - t)) - 2;
            cairo_move_to(cr, lx, ly);
            cairo_line_to(cr, lx + side * (6 + i * 2), ly - 9 - i);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
}

struct BrowShape {
    Rgb colour;
    double arch;       // how high the middle rises
    double thickness;  // at the inner end
    double peak;       // 0 inner end .. 1 outer end, where the arch is highest
    double taper;      // outer thickness as a share of the inner one
};

const BrowShape kBrowShapes[] = {
    {hex(0x5a3420), 7, 11, 0.55, 0.35},  // soft arch
    {hex(0x2a1a14), 1, 14, 0.5, 0.75},   // straight and thick
    {hex(0x161214), 12, 6, 0.5, 0.4},    // high thin arch
    {hex(0x9a3a1a), 10, 11, 0.7, 0.25},  // sharp angled peak
    {hex(0xb08850), 5, 7, 0.4, 0.6},     // light and rounded
    {hex(0x3a2010), 8, 16, 0.62, 0.2},   // bold with a fine tail
};

void drawBrows(cairo_t* cr, int variant) {
    const BrowShape& s = kBrowShapes[(variant - 1) % 6];
    const double hw = 56;
    for (int side : {-1, 1}) {
        const double cxb = side < 0 ? kLeftEyeX - 4 : kRightEyeX + 4;
        const double inner = cxb - side * hw, outer = cxb + side * hw;  // inner end towards the nose
        const double base = kBrowY + 4;
        const int steps = 24;
        cairo_new_path(cr);
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = 0; k <= steps; ++k) {
                const int i = pass == 0 ? k : steps - k;
                const double t = double(i) / steps;
                const double x = inner + (outer - inner) * t;
                const double rise = s.arch * (t < s.peak ? std::sin(M_PI / 2 * t / s.peak)
                                                          : std::cos(M_PI / 2 * (t - s.peak) / (1 - s.peak)));
                const double thick = s.thickness * (1 - (1 - s.taper) * t);
                const double centre = base - rise + (t > s.peak ? 2 * (t - s.peak) : 0);
                const double y = pass == 0 ? centre - thick / 2 : centre + thick / 2;
                if (k == 0 && pass == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
        }
        cairo_close_path(cr);
        fillStroke(cr, s.colour, darker(s.colour, 0.3), 1.2);
    }
}

const Rgb kShadowColours[] = {hex(0x9b4fd0), hex(0x3a7be0), hex(0x3aa860), hex(0xd9a520), hex(0xe0559a), hex(0x20b0b0)};

void drawEyeBack(cairo_t* cr, int variant) {
    const Rgb c = kShadowColours[(variant - 1) % 6];
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kLeftEyeX : kRightEyeX;
        // Inside the shadow's rectangle (233 to 530 across, 412 to 494 down) with room to fade out.
        softSpot(cr, x + side * 6, kEyeY - 18, 56, 28, c, 0.85, 0.45);
        softSpot(cr, x + side * 20, kEyeY - 22, 30, 18, lighter(c, 0.3), 0.5, 0.2);
    }
}

const Rgb kLinerColours[] = {hex(0x101010), hex(0x5a3010), hex(0x1a2a7a), hex(0x6a1a8a), hex(0x1a6a3a), hex(0xa0a0b0)};

void drawEyeBorder(cairo_t* cr, int variant) {
    const Rgb c = kLinerColours[(variant - 1) % 6];
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kLeftEyeX : kRightEyeX, y = kEyeY;
        const double hw = kEyeHalfWidth, hh = kEyeHalfHeight;
        const double outer = x + side * hw;
        cairo_move_to(cr, x - side * hw, y + 2);
        cairo_curve_to(cr, x - side * hw * 0.5, y - hh * 1.3, x + side * hw * 0.5, y - hh * 1.3, outer, y - 2);
        cairo_line_to(cr, outer + side * 14, y - 14);  // the wing
        cairo_line_to(cr, outer - side * 4, y - 9);
        cairo_curve_to(cr, x + side * hw * 0.45, y - hh * 1.55, x - side * hw * 0.45, y - hh * 1.5, x - side * hw, y);
        cairo_close_path(cr);
        setColor(cr, c);
        cairo_fill(cr);
        cairo_move_to(cr, x - side * hw * 0.6, y + hh * 0.8);
        cairo_curve_to(cr, x - side * hw * 0.2, y + hh * 1.05, x + side * hw * 0.5, y + hh * 0.9, outer, y + 1);
        setColor(cr, c, 0.8);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

const Rgb kBlushColours[] = {hex(0xff5f95), hex(0xff9a5a), hex(0xff3a3a), hex(0xb05ad0), hex(0xd08a40), hex(0xff30b8)};

void drawCheeks(cairo_t* cr, int variant) {
    const Rgb c = kBlushColours[(variant - 1) % 6];
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kCheekRect.x + 54 : kCheekRect.x + kCheekRect.w - 54;
        const double y = kCheekRect.y + 86;
        if (variant == 6) {
            heartPath(cr, x, y + 6, 70);
            setColor(cr, c, 0.55);
            cairo_fill(cr);
        } else {
            softSpot(cr, x, y, 52, variant % 2 ? 40 : 30, c, 0.85, 0.25);
        }
        if (variant == 3 || variant == 5) {  // sparkle freckles
            for (int i = 0; i < 5; ++i) {
                starPath(cr, x - 24 + i * 12, y - 8 + (i % 2) * 14, 4, 1.6, 4);
                setColor(cr, {1, 1, 1}, 0.9);
                cairo_fill(cr);
            }
        }
    }
}

const Rgb kLipColours[] = {hex(0xd8233a), hex(0xf06aa0), hex(0xff6a4a), hex(0x8a2a5a),
                           hex(0xc0786a), hex(0xff8a20), hex(0x8a3ad0)};
const Rgb kShineColours[] = {hex(0xff2a5a), hex(0xff8ad0), hex(0xffa080), hex(0xb0307a),
                             hex(0xe0a040), hex(0xc080ff), hex(0xc01030)};

void drawLipstick(cairo_t* cr, int variant, bool shine) {
    const Rgb c = shine ? kShineColours[(variant - 1) % 7] : kLipColours[(variant - 1) % 7];
    const double x = kLipRect.x + kLipRect.w / 2, y = kLipRect.y + kLipRect.h / 2;
    drawLips(cr, x, y, 104, 50, c, darker(c, 0.35), 2);
    if (shine) {
        ellipsePath(cr, x - 16, y + 12, 16, 5);
        setColor(cr, {1, 1, 1}, 0.8);
        cairo_fill(cr);
        ellipsePath(cr, x + 18, y - 12, 10, 4);
        setColor(cr, {1, 1, 1}, 0.7);
        cairo_fill(cr);
        starPath(cr, x + 30, y + 10, 8, 2.5, 4);
        setColor(cr, {1, 1, 1});
        cairo_fill(cr);
        starPath(cr, x - 34, y - 6, 5, 1.8, 4);
        cairo_fill(cr);
    } else {
        ellipsePath(cr, x - 8, y + 13, 12, 3.5);
        setColor(cr, {1, 1, 1}, 0.35);
        cairo_fill(cr);
    }
}

}  // namespace

// --- Head towel -----------------------------------------------------------------------------

void drawHeadTowel(cairo_t* cr) {
    const Rgb towel = hex(0xfff4f8), line = hex(0xd08aa8);
    cairo_push_group(cr);
    // Side flaps hanging beside the face, then the wrapped dome with its twist on the left. The
    // towel's rectangle runs from 165 to 553 across and 144 to 656 down: every shape, outline
    // included, ends several units inside it, so the picture never shows its box's straight edge.
    cairo_move_to(cr, 178, 300);
    cairo_curve_to(cr, 174, 450, 184, 590, 208, 642);
    cairo_curve_to(cr, 228, 650, 250, 650, 262, 640);
    cairo_line_to(cr, 262, 300);
    cairo_close_path(cr);
    fillStroke(cr, towel, line, 3);
    cairo_move_to(cr, 505, 300);
    cairo_line_to(cr, 538, 318);
    cairo_curve_to(cr, 542, 450, 536, 570, 522, 640);
    cairo_curve_to(cr, 516, 648, 508, 648, 505, 640);
    cairo_close_path(cr);
    fillStroke(cr, towel, line, 3);
    ellipsePath(cr, 362, 264, 176, 108);
    fillStroke(cr, towel, line, 3);
    ellipsePath(cr, 222, 236, 44, 74);
    fillStroke(cr, lighter(towel, 0.3), line, 3);
    // Folds across the dome, kept on it.
    cairo_save(cr);
    ellipsePath(cr, 362, 264, 174, 106);
    cairo_clip(cr);
    setColor(cr, line, 0.55);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 250 + i * 70, 160 + i * 4);
        cairo_curve_to(cr, 300 + i * 60, 230, 330 + i * 50, 300, 300 + i * 70, 360);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Pink stripes along the hem.
    cairo_set_line_width(cr, 10);
    setColor(cr, hex(0xf49ac0));
    cairo_arc(cr, 383, 470, 178, M_PI * 1.15, M_PI * 1.85);
    cairo_stroke(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    faceOpeningPath(cr);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void addFaceArt(ArtTable& table) {
    table.picture("ipad_L_MO_Body2.png", 699, 786, inRect(kSpaBodyRect, drawSpaBody));
    table.picture("ipad_Body.png", 490, 835, inRect(kDressupBodyRect, drawDressupBody));

    // The rectangles fit the features tightly: a lash or a wing would reach the edge. The eyes
    // keep their exact size (the irises must land where the face expects them) and only fade out
    // at the edge.
    auto family = [&](const game::AssetFamily& f, DesignRect rect, int w, int h, auto draw, double shrink = 2) {
        for (int n = f.first; n <= f.last; ++n) {
            table.picture(f.name(n), w, h,
                          clearOfEdges(inRect(rect, [draw, n](cairo_t* cr) { draw(cr, n); }), 3, shrink));
        }
    };
    family(game::kEyeFamily, kEyeRect, 260, 66, drawEyes, 0);
    family(game::kEyeBorderFamily, kEyeRect, 260, 66, drawEyeBorder, 0);
    family(game::kBrowFamily, kBrowRect, 297, 28, drawBrows);
    family(game::kEyeBackFamily, kEyeBackRect, 297, 82, drawEyeBack);
    family(game::kCheekFamily, kCheekRect, 283, 178, drawCheeks);
    family(game::kLipFamily, kLipRect, 111, 57, [](cairo_t* cr, int n) { drawLipstick(cr, n, false); });
    family(game::kShineLipFamily, kLipRect, 111, 57, [](cairo_t* cr, int n) { drawLipstick(cr, n, true); });

    table.picture("ipad_Hair.png", 482, 585, inRect(kMakeupHairRect, [](cairo_t* cr) {
        // The locks end 10 units above the rectangle's bottom, clear of it with their outline.
        drawHairStyle(cr, 0, kMakeupHairRect.y + kMakeupHairRect.h - 10, 1.0);
    }));
    // Dress-up hair: the same styles drawn in face space through the dress-up mapping.
    constexpr DesignRect hairRect{186, 68, 347, 379};
    for (int n = game::kDressupHairFamily.first; n <= game::kDressupHairFamily.last; ++n) {
        table.picture(game::kDressupHairFamily.name(n), 347, 379, [n, hairRect](cairo_t* cr, double, double) {
            cairo_translate(cr, -hairRect.x, -hairRect.y);
            applyDressupFaceMapping(cr);
            const double lengths[] = {1400, 1300, 760, 1250, 1200, 1380};
            drawHairStyle(cr, n, lengths[(n - 1) % 6], 2.6);
        });
    }
    table.picture("ipad_L_MO_Tawel.png", 388, 512, inRect(kTowelRect, drawHeadTowel));
}

}  // namespace artgen
