// The face in face space: head outline, face opening, the head itself and the hair styles.
#include "tools/artgen/face_model.h"

#include <cmath>

namespace artgen {

void applyDressupFaceMapping(cairo_t* cr) {
    cairo_translate(cr, kDressupFaceX, kDressupEyeY);
    cairo_scale(cr, kDressupFaceScale, kDressupFaceScale);
    cairo_translate(cr, -(kEyeRect.x + kEyeRect.w / 2), -(kEyeRect.y + kEyeRect.h / 2));
}

namespace {

constexpr double cx = kFaceCentreX;

// Right half of the head outline from the widest point down to the chin; mirrored for the left.
void jawRight(cairo_t* cr) {
    cairo_curve_to(cr, cx + 160, 560, cx + 147, 610, cx + 122, 645);
    cairo_curve_to(cr, cx + 87, 690, cx + 47, kChinY, cx, kChinY);
}
void jawLeftUp(cairo_t* cr) {
    cairo_curve_to(cr, cx - 47, kChinY, cx - 87, 690, cx - 122, 645);
    cairo_curve_to(cr, cx - 147, 610, cx - 160, 560, cx - 160, kHeadWidest);
}

void lipHalves(cairo_t* cr, double x, double y, double w, double h, bool upper) {
    const double l = x - w / 2, r = x + w / 2;
    cairo_new_sub_path(cr);
    if (upper) {
        cairo_move_to(cr, l, y);
        cairo_curve_to(cr, l + w * 0.15, y - h * 0.25, x - w * 0.25, y - h * 0.52, x - w * 0.14, y - h * 0.5);
        cairo_curve_to(cr, x - w * 0.07, y - h * 0.48, x - w * 0.03, y - h * 0.36, x, y - h * 0.34);
        cairo_curve_to(cr, x + w * 0.03, y - h * 0.36, x + w * 0.07, y - h * 0.48, x + w * 0.14, y - h * 0.5);
        cairo_curve_to(cr, x + w * 0.25, y - h * 0.52, r - w * 0.15, y - h * 0.25, r, y);
        cairo_curve_to(cr, x + w * 0.2, y + h * 0.04, x - w * 0.2, y + h * 0.04, l, y);
    } else {
        cairo_move_to(cr, l, y);
        cairo_curve_to(cr, x - w * 0.2, y + h * 0.06, x + w * 0.2, y + h * 0.06, r, y);
        cairo_curve_to(cr, r - w * 0.12, y + h * 0.42, x + w * 0.2, y + h * 0.5, x, y + h * 0.5);
        cairo_curve_to(cr, x - w * 0.2, y + h * 0.5, l + w * 0.12, y + h * 0.42, l, y);
    }
    cairo_close_path(cr);
}

}  // namespace

void headPath(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, kHeadTop);
    cairo_curve_to(cr, cx + 88, kHeadTop, cx + 160, 352, cx + 160, kHeadWidest);
    jawRight(cr);
    jawLeftUp(cr);
    cairo_curve_to(cr, cx - 160, 352, cx - 88, kHeadTop, cx, kHeadTop);
    cairo_close_path(cr);
}

void faceOpeningPath(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, 296);
    cairo_curve_to(cr, cx + 67, 296, cx + 137, 320, cx + 153, 372);
    cairo_line_to(cr, cx + 158, kHeadWidest);
    jawRight(cr);
    jawLeftUp(cr);
    cairo_line_to(cr, cx - 153, 372);
    cairo_curve_to(cr, cx - 137, 320, cx - 67, 296, cx, 296);
    cairo_close_path(cr);
}

void drawLips(cairo_t* cr, double x, double y, double w, double h, Rgb colour, Rgb outline, double lineWidth) {
    lipHalves(cr, x, y, w, h, true);
    fillStroke(cr, colour, outline, lineWidth);
    lipHalves(cr, x, y, w, h, false);
    fillStroke(cr, lighter(colour, 0.08), outline, lineWidth);
}

void drawHead(cairo_t* cr, const FaceStyle& style) {
    const double lw = 3 * style.lineScale;
    const Rgb outline = darker(style.skin, 0.35);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (style.hairCap) {
        // Hair behind the head, tied back: what shows when no hair picture is worn.
        ellipsePath(cr, cx, 445, 175, 205);
        fillStroke(cr, style.hair, darker(style.hair, 0.4), lw);
    }
    // Neck, with a shadow under the chin. Its fill runs on below the shoulders' line and fades into
    // the skin colour there, and its outlines end where the shoulders' outlines begin, so neck
    // and shoulders meet without a seam.
    cairo_move_to(cr, cx - 48, 640);
    cairo_line_to(cr, cx + 48, 640);
    cairo_curve_to(cr, cx + 46, 760, cx + 50, 815, cx + 60, 850);
    cairo_line_to(cr, cx + 66, 880);
    cairo_line_to(cr, cx - 66, 880);
    cairo_line_to(cr, cx - 60, 850);
    cairo_curve_to(cr, cx - 50, 815, cx - 46, 760, cx - 48, 640);
    cairo_close_path(cr);
    const Rgb shade = darker(style.skin, 0.06);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 700, 0, 845);
    cairo_pattern_add_color_stop_rgb(fade, 0, shade.r, shade.g, shade.b);
    cairo_pattern_add_color_stop_rgb(fade, 1, style.skin.r, style.skin.g, style.skin.b);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 48, 640);
        cairo_curve_to(cr, cx + side * 46, 760, cx + side * 50, 815, cx + side * 60, 850);
        cairo_stroke(cr);
    }
    ellipsePath(cr, cx, 735, 50, 22);
    setColor(cr, darker(style.skin, 0.25), 0.35);
    cairo_fill(cr);
    // Ears.
    for (int side : {-1, 1}) {
        ellipsePath(cr, cx + side * 160, 495, 17, 34);
        fillStroke(cr, style.skin, outline, lw);
    }
    // Head with a soft light from the front.
    headPath(cr);
    cairo_pattern_t* light = cairo_pattern_create_radial(cx, 470, 40, cx, 480, 260);
    const Rgb centre = lighter(style.skin, 0.2);
    cairo_pattern_add_color_stop_rgb(light, 0, centre.r, centre.g, centre.b);
    cairo_pattern_add_color_stop_rgb(light, 1, style.skin.r, style.skin.g, style.skin.b);
    cairo_set_source(cr, light);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(light);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    if (style.hairCap) {
        cairo_save(cr);
        headPath(cr);
        faceOpeningPath(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColor(cr, style.hair);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Nose.
    setColor(cr, darker(style.skin, 0.3));
    cairo_set_line_width(cr, lw * 0.9);
    cairo_move_to(cr, cx - 6, 500);
    cairo_curve_to(cr, cx - 10, 530, cx - 16, 560, cx - 12, 574);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 22, 578);
    cairo_curve_to(cr, cx - 12, 590, cx + 12, 590, cx + 22, 578);
    cairo_stroke(cr);
    // Natural lips where every lip picture lands.
    drawLips(cr, kLipCentreX, kLipCentreY, 96, 44, mix(style.skin, hex(0xd0707a), 0.6), darker(style.skin, 0.4),
             lw * 0.7);
}

namespace {

struct HairLook {
    Rgb colour;
    double volume;    // extra width of the hair mass beyond the head
    double lockWidth; // width of the locks falling beside the face
    bool curls;
    int extra;        // 0 none, 1 bun, 2 ponytail, 3 twin tails, 4 side braid
    int fringe;       // 0 none, 1 side-swept, 2 straight bangs
};

HairLook hairLook(int style) {
    switch (style) {
    case 1: return {hex(0xc89060), 40, 150, false, 0, 1};
    case 2: return {hex(0xf0c860), 90, 190, true, 0, 0};
    case 3: return {hex(0xe2e2ec), 60, 140, false, 0, 2};
    case 4: return {hex(0xc8502a), 20, 60, false, 2, 1};
    case 5: return {hex(0xf08ac8), 30, 70, false, 3, 2};
    case 6: return {hex(0xb8a0e8), 40, 110, false, 4, 1};
    // The make-up hair's rectangle is not centred on the face: it reaches only 213 units to the
    // right of the face centre. A volume of 30 keeps the mass, its outline and the bulge of its
    // locks about 12 units inside that edge, so the picture ends in transparent pixels there.
    default: return {hex(0x6b3e22), 30, 130, false, 0, 1};
    }
}

void strands(cairo_t* cr, const HairLook& look, double bottom, double lineScale) {
    setColor(cr, darker(look.colour, 0.35), 0.6);
    cairo_set_line_width(cr, 3 * lineScale);
    for (int side : {-1, 1}) {
        for (int i = 0; i < 5; ++i) {
            const double x0 = cx + side * (170 + look.volume * 0.5 + i * look.lockWidth / 6.0);
            cairo_move_to(cr, cx + side * (60 + i * 22), 262 + i * 6);
            cairo_curve_to(cr, x0, 300, x0 + side * 10, (300 + bottom) / 2, x0 - side * 12, bottom - 30);
            cairo_stroke(cr);
        }
    }
    // Shine on the crown.
    cairo_set_line_width(cr, 14 * lineScale);
    setColor(cr, lighter(look.colour, 0.45), 0.45);
    cairo_arc(cr, cx, 455, 205 + look.volume * 0.6, M_PI * 1.22, M_PI * 1.5);
    cairo_stroke(cr);
}

/// The mass: a dome over the head and two locks down to `bottom`.
void massPath(cairo_t* cr, const HairLook& look, double outer, double bottom) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - outer + look.lockWidth * 0.25, bottom);
    cairo_curve_to(cr, cx - outer - 20, bottom - 200, cx - outer, 600, cx - outer, 460);
    cairo_curve_to(cr, cx - outer, 300, cx - 120, 215 - look.volume * 0.4, cx, 215 - look.volume * 0.4);
    cairo_curve_to(cr, cx + 120, 215 - look.volume * 0.4, cx + outer, 300, cx + outer, 460);
    cairo_curve_to(cr, cx + outer, 600, cx + outer + 20, bottom - 200, cx + outer - look.lockWidth * 0.25, bottom);
    cairo_line_to(cr, cx + outer - look.lockWidth, bottom);
    cairo_curve_to(cr, cx + 150, bottom - 150, cx + 150, 700, cx + 130, 560);
    cairo_line_to(cr, cx - 130, 560);
    cairo_curve_to(cr, cx - 150, 700, cx - 150, bottom - 150, cx - outer + look.lockWidth, bottom);
    cairo_close_path(cr);
}

}  // namespace

void drawHairStyle(cairo_t* cr, int style, double bottom, double lineScale) {
    const HairLook look = hairLook(style);
    const Rgb line = darker(look.colour, 0.45);
    const double lw = 3 * lineScale;
    const double outer = 165 + look.volume;  // half-width of the mass around the head
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    cairo_push_group(cr);
    massPath(cr, look, outer, bottom);
    fillStroke(cr, look.colour, line, lw);
    if (look.curls) {
        for (int side : {-1, 1}) {
            for (double y = 330; y < bottom - 20; y += 70) {
                const double t = (y - 330) / (bottom - 330);
                const double x = cx + side * (outer + 8 - t * look.lockWidth * 0.3);
                cairo_arc(cr, x, y, 38, 0, 2 * M_PI);
                fillStroke(cr, look.colour, line, lw);
            }
        }
    }
    switch (look.extra) {
    case 1:
        cairo_arc(cr, cx, 200, 80, 0, 2 * M_PI);
        fillStroke(cr, look.colour, line, lw);
        break;
    case 2:  // a ponytail swinging out to the right from a band at the back of the crown
        cairo_move_to(cr, cx + 110, 270);
        cairo_curve_to(cr, cx + 330, 260, cx + 320, 600, cx + 250, bottom);
        cairo_curve_to(cr, cx + 200, 700, cx + 220, 420, cx + 90, 330);
        cairo_close_path(cr);
        fillStroke(cr, look.colour, line, lw);
        cairo_arc(cr, cx + 115, 290, 26, 0, 2 * M_PI);
        fillStroke(cr, hex(0x40a0ff), hex(0x2050a0), lw);
        break;
    case 3:  // twin tails tied high on both sides
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx + side * 150, 300);
            cairo_curve_to(cr, cx + side * 420, 320, cx + side * 380, 700, cx + side * 300, bottom);
            cairo_curve_to(cr, cx + side * 290, 760, cx + side * 300, 450, cx + side * 140, 360);
            cairo_close_path(cr);
            fillStroke(cr, look.colour, line, lw);
            cairo_arc(cr, cx + side * 160, 320, 28, 0, 2 * M_PI);
            fillStroke(cr, hex(0xffe040), hex(0xa08000), lw);
        }
        break;
    case 4:  // a braid over one shoulder
        for (double y = 600; y < bottom; y += 70) {
            ellipsePath(cr, cx - outer + 70 + (int(y / 70) % 2 ? 14 : -14), y, 48, 42);
            fillStroke(cr, look.colour, line, lw);
        }
        break;
    default:
        break;
    }
    cairo_save(cr);
    massPath(cr, look, outer, bottom);
    cairo_clip(cr);
    strands(cr, look, bottom, lineScale);
    cairo_restore(cr);

    // Keep the face and the neck clear: nothing of the hair may hide the face layers.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    faceOpeningPath(cr);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 70, 690);
    cairo_line_to(cr, cx + 70, 690);
    cairo_line_to(cr, cx + 125, bottom + 20);
    cairo_line_to(cr, cx - 125, bottom + 20);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    // Fringe over the forehead, always above the brows.
    if (look.fringe == 1) {
        cairo_move_to(cr, cx - 150, 372);
        cairo_curve_to(cr, cx - 120, 300, cx - 30, 280, cx + 80, 290);
        cairo_curve_to(cr, cx + 30, 320, cx - 60, 350, cx - 150, 372);
        cairo_close_path(cr);
        fillStroke(cr, look.colour, line, lw);
    } else if (look.fringe == 2) {
        cairo_move_to(cr, cx - 150, 372);
        cairo_curve_to(cr, cx - 140, 300, cx - 70, 288, cx, 288);
        cairo_curve_to(cr, cx + 70, 288, cx + 140, 300, cx + 150, 372);
        for (int i = 6; i >= 0; --i) {
            const double x = cx - 150 + i * 50;
            cairo_line_to(cr, x + 25, 340);
            cairo_line_to(cr, x, 372 - (i % 2) * 8);
        }
        cairo_close_path(cr);
        fillStroke(cr, look.colour, line, lw);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace artgen
