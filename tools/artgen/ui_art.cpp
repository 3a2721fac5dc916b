// Buttons, title and cards: the toolbar's round buttons with their symbols, the title-screen arrows,
// the game's title "Glow Parlour", the three activity cards, the make-up boxes, the dress-up
// background button and the certificate's share, home, more-games and photo buttons.
#include <cmath>

#include "tools/artgen/art_table.h"
#include "tools/artgen/draw_util.h"
#include "tools/artgen/face_model.h"

namespace artgen {
namespace {

// Being at namespace scope, it can be used inside the lambdas of addUiArt without a capture, while
// local colours such as violet and gold have to be captured.
const Rgb kWhite{1, 1, 1};

// --- Symbols, drawn white in a box of size s centred on (cx, cy) ------------------------------

void homeSymbol(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    // One outline, clockwise from the roof's peak. The door is a notch in that outline and not a
    // shape on top, so the button's colour shows through it. On a 90-unit button s is 55.8, and
    // the eaves reach about 25 units to each side.
    cairo_move_to(cr, cx, cy - s * 0.42);
    cairo_line_to(cr, cx + s * 0.45, cy);
    cairo_line_to(cr, cx + s * 0.3, cy);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.4);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.4);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.15);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.15);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.3, cy);
    cairo_line_to(cr, cx - s * 0.45, cy);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

void resetSymbol(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    // An arc is joined by a line to any current point left over from earlier drawing, so the path
    // is cleared first.
    cairo_new_path(cr);
    // The arc runs from 27 to 315 degrees, which is clockwise on screen because y points down, and
    // leaves a gap of 72 degrees for the arrowhead.
    cairo_arc(cr, cx, cy, s * 0.3, M_PI * 0.15, M_PI * 1.75);
    setColor(cr, c);
    cairo_set_line_width(cr, s * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Finds the point where the arc ends, about 0.21 s right of and above the centre, so the
    // arrowhead's corners can be placed around it. Changing the arc's end angle means changing a
    // here too, and the corner offsets, which do not turn with it.
    const double a = M_PI * 1.75, x = cx + s * 0.3 * std::cos(a), y = cy + s * 0.3 * std::sin(a);
    cairo_move_to(cr, x + s * 0.18, y - s * 0.06);
    cairo_line_to(cr, x - s * 0.02, y + s * 0.2);
    cairo_line_to(cr, x - s * 0.1, y - s * 0.12);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The caller passes the button's own colour as the hole, so the ring around the lens looks cut out
// although it is painted on top. The order matters: body, raised viewfinder, hole, then the lens
// dot.
void cameraSymbol(cairo_t* cr, double cx, double cy, double s, Rgb c, Rgb hole) {
    roundedRect(cr, cx - s * 0.42, cy - s * 0.22, s * 0.84, s * 0.56, s * 0.1);
    setColor(cr, c);
    cairo_fill(cr);
    // The viewfinder reaches 0.04 s below the body's top edge, so the two fills merge into one
    // shape without a seam.
    roundedRect(cr, cx - s * 0.16, cy - s * 0.34, s * 0.32, s * 0.16, s * 0.04);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + s * 0.06, s * 0.17, 0, 2 * M_PI);
    setColor(cr, hole);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + s * 0.06, s * 0.09, 0, 2 * M_PI);
    setColor(cr, c);
    cairo_fill(cr);
}

// The speaker itself is the same in both states; only what stands to its right changes, two sound
// waves when on and a cross when off. Both use the line width and round caps set before the
// branch.
void speakerSymbol(cairo_t* cr, double cx, double cy, double s, Rgb c, bool on) {
    cairo_move_to(cr, cx - s * 0.38, cy - s * 0.12);
    cairo_line_to(cr, cx - s * 0.2, cy - s * 0.12);
    cairo_line_to(cr, cx + s * 0.02, cy - s * 0.32);
    cairo_line_to(cr, cx + s * 0.02, cy + s * 0.32);
    cairo_line_to(cr, cx - s * 0.2, cy + s * 0.12);
    cairo_line_to(cr, cx - s * 0.38, cy + s * 0.12);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.07);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            cairo_new_path(cr);
            // The radii are 0.18 s and 0.32 s for i = 1 and 2, and each wave spans about 51
            // degrees above and below the horizontal. All share a centre at the speaker's front
            // edge.
            cairo_arc(cr, cx + s * 0.02, cy, s * 0.14 * i + s * 0.04, -M_PI / 3.5, M_PI / 3.5);
            cairo_stroke(cr);
        }
    } else {
        cairo_move_to(cr, cx + s * 0.14, cy - s * 0.14);
        cairo_line_to(cr, cx + s * 0.4, cy + s * 0.14);
        // Moving the pen starts a second, separate line in the same path, so one stroke draws both
        // bars of the cross.
        cairo_move_to(cr, cx + s * 0.4, cy - s * 0.14);
        cairo_line_to(cr, cx + s * 0.14, cy + s * 0.14);
        cairo_stroke(cr);
    }
}

// Every horizontal offset is multiplied by the direction, so -1 gives an exact mirror image of +1.
// Other values do not suit it: 0 collapses the arrow to a line with no area, and larger ones
// stretch it.
void arrowSymbol(cairo_t* cr, double cx, double cy, double s, Rgb c, int direction) {
    const double d = direction;  // +1 right, -1 left
    cairo_move_to(cr, cx + d * s * 0.4, cy);
    cairo_line_to(cr, cx + d * s * 0.02, cy - s * 0.34);
    cairo_line_to(cr, cx + d * s * 0.02, cy - s * 0.14);
    cairo_line_to(cr, cx - d * s * 0.36, cy - s * 0.14);
    cairo_line_to(cr, cx - d * s * 0.36, cy + s * 0.14);
    cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.14);
    cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.34);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

// Both branches only build a path, three bars when closed or a cross when open, and the single
// stroke at the end draws whichever was built with the shared colour and width.
void menuSymbol(cairo_t* cr, double cx, double cy, double s, Rgb c, bool open) {
    setColor(cr, c);
    cairo_set_line_width(cr, s * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (!open) {
        for (int i = -1; i <= 1; ++i) {
            // The bars sit at -0.22 s, 0 and 0.22 s from the centre. With strokes 0.1 s thick,
            // that leaves 0.12 s clear between them.
            cairo_move_to(cr, cx - s * 0.3, cy + i * s * 0.22);
            cairo_line_to(cr, cx + s * 0.3, cy + i * s * 0.22);
        }
    } else {
        cairo_move_to(cr, cx - s * 0.26, cy - s * 0.26);
        cairo_line_to(cr, cx + s * 0.26, cy + s * 0.26);
        cairo_move_to(cr, cx + s * 0.26, cy - s * 0.26);
        cairo_line_to(cr, cx - s * 0.26, cy + s * 0.26);
    }
    cairo_stroke(cr);
}

void envelopeSymbol(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    roundedRect(cr, cx - s * 0.4, cy - s * 0.26, s * 0.8, s * 0.52, s * 0.06);
    setColor(cr, c);
    cairo_fill(cr);
    // The flap is an open V stroked over the filled envelope, dipping to 0.06 s below the centre.
    // Its blue is fixed and does not follow the button's colour.
    cairo_move_to(cr, cx - s * 0.38, cy - s * 0.22);
    cairo_line_to(cr, cx, cy + s * 0.06);
    cairo_line_to(cr, cx + s * 0.38, cy - s * 0.22);
    setColor(cr, hex(0x4a70c0));
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
}

// The bird faces right and is built from overlapping fills in one opaque colour, so body, head,
// beak, wing and tail merge into a single silhouette and their order makes no difference.
void birdSymbol(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    setColor(cr, c);
    ellipsePath(cr, cx, cy + s * 0.05, s * 0.3, s * 0.22);
    cairo_fill(cr);
    cairo_arc(cr, cx + s * 0.22, cy - s * 0.14, s * 0.14, 0, 2 * M_PI);
    cairo_fill(cr);
    // The beak is left open, because cairo closes a shape by itself when filling it. The tail
    // below relies on the same rule.
    cairo_move_to(cr, cx + s * 0.34, cy - s * 0.18);
    cairo_line_to(cr, cx + s * 0.48, cy - s * 0.12);
    cairo_line_to(cr, cx + s * 0.34, cy - s * 0.08);
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.1, cy - s * 0.02);
    cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.4, cx - s * 0.45, cy - s * 0.3, cx - s * 0.42, cy - s * 0.12);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.25, cy + s * 0.1);
    cairo_line_to(cr, cx - s * 0.5, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.32, cy + s * 0.22);
    cairo_fill(cr);
}

void giftSymbol(cairo_t* cr, double cx, double cy, double s) {
    roundedRect(cr, cx - s * 0.34, cy - s * 0.12, s * 0.68, s * 0.46, s * 0.04);
    fillStroke(cr, hex(0xffe060), hex(0x9a6a00), s * 0.03);
    roundedRect(cr, cx - s * 0.38, cy - s * 0.26, s * 0.76, s * 0.16, s * 0.04);
    fillStroke(cr, hex(0xffe060), hex(0x9a6a00), s * 0.03);
    // The ribbon runs from the lid's top at -0.26 s to 0.34 s, which is also the bottom of the
    // box, so it crosses both parts. The heart after it sets no colour and takes the ribbon's
    // pink.
    cairo_rectangle(cr, cx - s * 0.06, cy - s * 0.26, s * 0.12, s * 0.6);
    setColor(cr, hex(0xff4080));
    cairo_fill(cr);
    // The heart stands in for a bow on top of the lid.
    heartPath(cr, cx, cy - s * 0.32, s * 0.3);
    cairo_fill(cr);
}

// A framed landscape in its own colours: sky, then hills, then the sun. Only the frame is white,
// so unlike most symbols it takes no colour argument.
void pictureSymbol(cairo_t* cr, double cx, double cy, double s) {
    roundedRect(cr, cx - s * 0.4, cy - s * 0.3, s * 0.8, s * 0.6, s * 0.06);
    fillStroke(cr, hex(0xbfe6ff), kWhite, s * 0.06);
    cairo_move_to(cr, cx - s * 0.34, cy + s * 0.24);
    cairo_line_to(cr, cx - s * 0.1, cy - s * 0.06);
    cairo_line_to(cr, cx + s * 0.06, cy + s * 0.1);
    cairo_line_to(cr, cx + s * 0.18, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.34, cy + s * 0.24);
    cairo_close_path(cr);
    setColor(cr, hex(0x50b050));
    cairo_fill(cr);
    cairo_arc(cr, cx + s * 0.2, cy - s * 0.15, s * 0.07, 0, 2 * M_PI);
    setColor(cr, hex(0xffd040));
    cairo_fill(cr);
}

using Symbol = std::function<void(cairo_t*, double cx, double cy, double s)>;

// Turns a colour and a symbol into a drawing function for the art table. Both are captured by
// value, so the result stays valid after addUiArt's temporary lambdas are gone.
DrawFn button(Rgb base, Symbol symbol) {
    return [base, symbol](cairo_t* cr, double w, double h) {
        roundButton(cr, w, h, base);
        // The round base goes first and the symbol over it. The symbol's size follows the shorter
        // side: 90 x 90 gives 55.8, and 114 x 116 gives about 70.7.
        symbol(cr, w / 2, h / 2, std::min(w, h) * 0.62);
    };
}

// --- Title and cards -----------------------------------------------------------------------------

void drawTitle(cairo_t* cr, double w, double h) {
    // A ribbon banner with the game's name.
    cairo_move_to(cr, 20, 40);
    // Both long edges arch upwards. For a height of 161, the middle of the top edge is at y 17.5
    // and that of the bottom edge at 108.5, since a curve reaches only three quarters of the way
    // to level control points.
    cairo_curve_to(cr, w * 0.35, 10, w * 0.65, 10, w - 20, 40);
    cairo_line_to(cr, w - 20, h - 30);
    cairo_curve_to(cr, w * 0.65, h - 60, w * 0.35, h - 60, 20, h - 30);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    // The gradient covers the full picture height, while the ribbon stops short of it, so the very
    // end colours are not quite reached.
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.55, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.75, 0.25, 0.6);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Because the ribbon arches, its middle at y 63 is higher than the picture's. The text is
    // therefore centred at 0.43 of the height, about 69, and is limited to 90 units less than the
    // full width.
    outlinedText(cr, "Glow Parlour", w / 2, h * 0.43, 86, hex(0xfff4a0), hex(0x7a1a5a), 10, w - 90);
    for (int i = 0; i < 7; ++i) {
        // Seven stars share six gaps between x 40 and w - 40, about 88 units each at a width of
        // 607. Even ones sit on the top edge and odd ones near the bottom.
        starPath(cr, 40 + i * (w - 80) / 6, i % 2 ? h - 22 : 20, 13, 5, 5);
        setColor(cr, hex(0xfff080));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xc08000));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// The common background of the three activity cards. It must be drawn before the card's figure,
// since its gradient fills the card and would cover anything already there.
void cardFrame(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, const char* label) {
    roundedRect(cr, 6, 6, w - 12, h - 12, 40);
    fillVertical(cr, 6, h, top, bottom, true);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // The label plate spans h - 150 to h - 40, so the text centred at h - 95 is in its middle. At
    // a height of 739 that is 589 to 699, with the text at 644.
    roundedRect(cr, 30, h - 150, w - 60, 110, 30);
    // The plate's outline and the text are darker shades of the card's bottom colour, so a new
    // card needs to choose only its two gradient colours.
    fillStroke(cr, kWhite, darker(bottom, 0.3), 4, 0.92);
    outlinedText(cr, label, w / 2, h - 95, 64, darker(bottom, 0.35), kWhite, 4, w - 100);
}

/// The character's face fitted on a card: face space scaled around the face.
void cardFace(cairo_t* cr, double w, double scale, double centreY) {
    // Puts the point midway between the eyes at the card's horizontal middle and at centreY, with
    // everything else scaled around it. The transform stays in force on return, so callers save
    // the state before and restore it after drawing the face.
    cairo_translate(cr, w / 2, centreY);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -kFaceCentreX, -kEyeY);
}

void drawSpaCard(cairo_t* cr, double w, double h) {
    cardFrame(cr, w, h, hex(0xbff0ff), hex(0x60b8e0), "Spa");
    // Until the matching restore, positions are in face units: an offset of 30 becomes 18.6 on the
    // card at a scale of 0.62. Line widths shrink in the same way.
    cairo_save(cr);
    cardFace(cr, w, 0.62, 300);
    FaceStyle style;
    drawHead(cr, style);
    for (int side : {-1, 1}) {  // closed, relaxed eyes
        cairo_new_path(cr);
        cairo_arc(cr, side < 0 ? kLeftEyeX : kRightEyeX, kEyeY - 10, 40, M_PI * 0.2, M_PI * 0.8);
        setColor(cr, hex(0x3a2020));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    // Drawn after the head so that the towel lies over it, and before the slices and bubbles,
    // which must stay on top.
    drawHeadTowel(cr);
    for (int side : {-1, 1}) {  // cucumber slices on the eyes
        const double x = side < 0 ? kLeftEyeX : kRightEyeX;
        ellipsePath(cr, x, kEyeY, 62, 42);
        fillStroke(cr, hex(0xcdeaa0), hex(0x2f7a28), 9);
        for (int k = 0; k < 6; ++k) {
            // Six seeds, 60 degrees apart, on an ellipse of 30 by 20, well inside the slice's 62
            // by 42.
            ellipsePath(cr, x + 30 * std::cos(k * M_PI / 3), kEyeY + 20 * std::sin(k * M_PI / 3), 6, 8);
            setColor(cr, hex(0xf4f8d8));
            cairo_fill(cr);
        }
    }
    // Each entry is x, y and radius in face units, placed by hand around the lower face. They are
    // scaled with the face, so a radius of 26 is about 16 on the card.
    const double bubbles[][3] = {{280, 600, 26}, {250, 560, 18}, {300, 650, 16}, {490, 600, 24}, {515, 560, 16},
                                 {470, 660, 18}, {383, 700, 14}};
    for (const auto& b : bubbles) {
        cairo_arc(cr, b[0], b[1], b[2], 0, 2 * M_PI);
        fillStroke(cr, kWhite, hex(0x70a8d0), 3, 0.85);
    }
    cairo_restore(cr);
    // These bubbles come after the restore and so use card units. The remainders scatter them the
    // same way on every run, and the odd ones are moved down by 420. For i = 3 the centre is (341,
    // 529) and the radius 8.
    for (int i = 0; i < 10; ++i) {
        cairo_arc(cr, 50 + (i * 97) % 320, 70 + (i * 53) % 120 + (i % 2) * 420, 8 + (i % 3) * 5, 0, 2 * M_PI);
        fillStroke(cr, kWhite, hex(0x70a8d0), 2, 0.6);
    }
}

void drawMakeoverCard(cairo_t* cr, double w, double h) {
    cardFrame(cr, w, h, hex(0xffd6f0), hex(0xe070b0), "Makeover");
    cairo_save(cr);
    cardFace(cr, w, 0.62, 290);
    FaceStyle style;
    drawHead(cr, style);
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kLeftEyeX : kRightEyeX;
        // Each eye is built from the back: the purple shadow, raised by 16 units, then the
        // outlined white, the blue iris and the pupil. Drawn later, the shadow would tint the eye
        // itself.
        softSpot(cr, x, kEyeY - 16, 66, 34, hex(0x9b4fd0), 0.8, 0.45);
        ellipsePath(cr, x, kEyeY, 44, 20);
        fillStroke(cr, kWhite, hex(0x201418), 5);
        cairo_arc(cr, x, kEyeY, 16, 0, 2 * M_PI);
        setColor(cr, hex(0x2f7fd8));
        cairo_fill(cr);
        cairo_arc(cr, x, kEyeY, 7, 0, 2 * M_PI);
        setColor(cr, hex(0x101010));
        cairo_fill(cr);
        // The two minus signs cancel, so the cheek colour moves 10 units in the direction of side:
        // to x - 10 for the left eye and x + 10 for the right, both away from the nose.
        softSpot(cr, x - side * -10, 585, 50, 36, hex(0xff5f95), 0.6, 0.2);
    }
    drawLips(cr, kLipCentreX, kLipCentreY, 104, 50, hex(0xd8233a), hex(0x801020), 3);
    // The hair follows the face, so any strands that reach over it lie on top of the skin and
    // make-up.
    drawHairStyle(cr, 0, 752, 1.6);
    cairo_restore(cr);
    // A lipstick beside her.
    roundedRect(cr, w - 95, 380, 50, 90, 8);
    fillStroke(cr, hex(0xf0c040), hex(0x8a6010), 3);
    // The slanted tip rises from 330 on the left to 310 on the right. The stick is 36 wide,
    // centred in the 50-wide tube with 7 units at each side, and its foot meets the tube's top at
    // 380. These are card units, measured from the right edge.
    cairo_move_to(cr, w - 88, 380);
    cairo_line_to(cr, w - 88, 330);
    cairo_line_to(cr, w - 52, 310);
    cairo_line_to(cr, w - 52, 380);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xe02040), hex(0x801020), 3);
}

void drawDressupCard(cairo_t* cr, double w, double h) {
    cardFrame(cr, w, h, hex(0xfff2c8), hex(0xf0a050), "Dress Up");
    // A gown on a hanger.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, w / 2, 120);
    cairo_curve_to(cr, w / 2, 80, w / 2 + 40, 80, w / 2 + 30, 110);
    setColor(cr, hex(0x705030));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // The hanger's arms are a second stroke with the hook's colour, width and round caps still
    // set. They start at the point where the hook began, so the parts join.
    cairo_move_to(cr, w / 2 - 110, 175);
    cairo_line_to(cr, w / 2, 120);
    cairo_line_to(cr, w / 2 + 110, 175);
    cairo_stroke(cr);
    // The outline goes along the neckline, down one side to a waist 40 units from the middle, out
    // to a hem 170 from it, and back up the mirrored side. It is drawn after the hanger, so the
    // dress hides the part of the arms behind it.
    cairo_move_to(cr, w / 2 - 60, 170);
    cairo_curve_to(cr, w / 2 - 20, 200, w / 2 + 20, 200, w / 2 + 60, 170);
    cairo_line_to(cr, w / 2 + 40, 300);
    cairo_curve_to(cr, w / 2 + 120, 400, w / 2 + 160, 500, w / 2 + 170, 560);
    cairo_curve_to(cr, w / 2 + 60, 590, w / 2 - 60, 590, w / 2 - 170, 560);
    cairo_curve_to(cr, w / 2 - 160, 500, w / 2 - 120, 400, w / 2 - 40, 300);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xff9ad0), hex(0xa03070), 5);
    for (int i = 0; i < 18; ++i) {
        // Remainders spread the stars without random numbers, from 120 left of the middle to 119
        // right of it and from y 330 to 549. For i = 1 the star is 73 left of the middle at y 401.
        starPath(cr, w / 2 - 120 + (i * 47) % 240, 330 + (i * 71) % 220, 9, 4, 5);
        setColor(cr, kWhite, 0.8);
        cairo_fill(cr);
    }
    // The belt is 84 wide against a waist of 80, so it covers the corners where bodice and skirt
    // meet at y 300.
    roundedRect(cr, w / 2 - 42, 290, 84, 16, 6);
    fillStroke(cr, hex(0xfff080), hex(0xa08000), 3);
}

// --- Make-up boxes --------------------------------------------------------------------------------

void boxPlate(cairo_t* cr, double w, double h, Rgb colour) {
    // The shared plate behind every make-up box, shaded from a lighter tint at the top to the
    // given colour at the bottom. Each box calls it first, as it covers nearly the whole picture.
    roundedRect(cr, 6, 6, w - 12, h - 12, 26);
    fillVertical(cr, 6, h, lighter(colour, 0.5), colour, true);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void drawLensBox(cairo_t* cr, double w, double h) {
    boxPlate(cr, w, h, hex(0x80c8ff));
    const Rgb colours[] = {hex(0x2f7fd8), hex(0x2f9a4a)};
    for (int i = 0; i < 2; ++i) {
        // At 160 units wide the lenses are centred at 48 and 112. Being 64 apart with a radius of
        // 28, they keep a small gap between their outlines.
        const double x = w * (0.3 + i * 0.4), y = h * 0.5;
        cairo_arc(cr, x, y, 28, 0, 2 * M_PI);
        fillStroke(cr, kWhite, hex(0x4060a0), 3);
        cairo_arc(cr, x, y, 17, 0, 2 * M_PI);
        setColor(cr, colours[i]);
        cairo_fill(cr);
        cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
        setColor(cr, hex(0x101010));
        cairo_fill(cr);
        // The glint is drawn last because it overlaps both the iris and the pupil.
        cairo_arc(cr, x + 6, y - 6, 4, 0, 2 * M_PI);
        setColor(cr, kWhite);
        cairo_fill(cr);
    }
}

void drawBrowBox(cairo_t* cr, double w, double h) {
    boxPlate(cr, w, h, hex(0xd8b890));
    cairo_move_to(cr, w * 0.2, h * 0.42);
    cairo_curve_to(cr, w * 0.4, h * 0.22, w * 0.6, h * 0.22, w * 0.82, h * 0.38);
    // Returns to the starting point along a flatter curve; the space between the two curves is the
    // brow, thickest near the middle and pointed at both ends.
    cairo_curve_to(cr, w * 0.6, h * 0.32, w * 0.4, h * 0.34, w * 0.2, h * 0.42);
    fillStroke(cr, hex(0x4a2a18), hex(0x2a1408), 2);
    cairo_save(cr);
    cairo_translate(cr, w * 0.5, h * 0.68);
    // Tilts the pencil about 20 degrees counter-clockwise, so its tip points up to the right.
    // Shaft and tip are laid out along a level axis around the new origin and meet at 0.24 of the
    // width.
    cairo_rotate(cr, -0.35);
    roundedRect(cr, -w * 0.36, -8, w * 0.6, 16, 4);
    fillStroke(cr, hex(0xb070d0), hex(0x602080), 2);
    cairo_move_to(cr, w * 0.24, -8);
    cairo_line_to(cr, w * 0.38, 0);
    cairo_line_to(cr, w * 0.24, 8);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xf0d0a0), hex(0x805030), 2);
    cairo_restore(cr);
}

void drawShadowPalette(cairo_t* cr, double w, double h) {
    boxPlate(cr, w, h, hex(0xc0a0f0));
    const uint32_t pans[] = {0x9b4fd0, 0x3a7be0, 0x3aa860, 0xd9a520, 0xe0559a, 0x20b0b0};
    for (int i = 0; i < 6; ++i) {
        // Three columns and two rows: the remainder gives the column and the integer division i /
        // 3 the row. At 160 x 150 the centres are at x 40, 80 and 120 and y 54 and 99.
        const double x = w * (0.25 + (i % 3) * 0.25), y = h * (0.36 + (i / 3) * 0.3);
        cairo_arc(cr, x, y, 17, 0, 2 * M_PI);
        fillStroke(cr, hex(pans[i]), kWhite, 3);
    }
}

void drawBlushCompact(cairo_t* cr, double w, double h) {
    boxPlate(cr, w, h, hex(0xffa0a0));
    cairo_arc(cr, w * 0.42, h * 0.52, 40, 0, 2 * M_PI);
    fillStroke(cr, hex(0xf0d080), hex(0x9a7010), 3);
    // The powder is 9 units smaller in radius than the case, which leaves the gold rim showing
    // around it.
    cairo_arc(cr, w * 0.42, h * 0.52, 31, 0, 2 * M_PI);
    setColor(cr, hex(0xff6f9a));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, w * 0.72, h * 0.5);
    // Turns the brush about 29 degrees clockwise, so its head leans right. In the turned frame the
    // bristles reach down to -4 and the handle starts at -10, so they overlap and hide the joint.
    cairo_rotate(cr, 0.5);
    roundedRect(cr, -6, -10, 12, 60, 5);
    fillStroke(cr, hex(0x8a4a2a), hex(0x4a2010), 2);
    ellipsePath(cr, 0, -22, 12, 18);
    fillStroke(cr, hex(0xfff0e0), hex(0xa08070), 2);
    cairo_restore(cr);
}

// One function serves two boxes: the flag chooses the plate's colour and either a lipstick with a
// slanted tip or a tube of gloss with sparkles.
void drawLipstickBox(cairo_t* cr, double w, double h, bool shine) {
    boxPlate(cr, w, h, shine ? hex(0xffa0e0) : hex(0xff8090));
    if (!shine) {
        roundedRect(cr, w * 0.38, h * 0.55, w * 0.24, h * 0.32, 6);
        fillStroke(cr, hex(0xf0c040), hex(0x8a6010), 3);
        cairo_move_to(cr, w * 0.41, h * 0.55);
        cairo_line_to(cr, w * 0.41, h * 0.28);
        cairo_line_to(cr, w * 0.59, h * 0.18);
        cairo_line_to(cr, w * 0.59, h * 0.55);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xd8233a), hex(0x801020), 3);
    } else {
        roundedRect(cr, w * 0.4, h * 0.3, w * 0.2, h * 0.58, 10);
        fillStroke(cr, hex(0xffc0e8), hex(0xa04080), 3);
        // The cap ends at 0.34 of the height and the tube starts at 0.3, so the cap, drawn second,
        // sits over the tube's top.
        roundedRect(cr, w * 0.38, h * 0.14, w * 0.24, h * 0.2, 6);
        fillStroke(cr, hex(0xe0e0f0), hex(0x606080), 3);
        for (int i = 0; i < 4; ++i) {
            // Four sparkles, two at each side of the tube: the remainder picks x at 0.22 or 0.78
            // of the width, and the integer division picks the row.
            starPath(cr, w * (0.22 + (i % 2) * 0.56), h * (0.3 + (i / 2) * 0.35), 10, 4, 4);
            setColor(cr, kWhite);
            cairo_fill(cr);
        }
    }
}

}  // namespace

// Registers the buttons, title, cards and boxes under their file names. The small lambdas fill in
// the arguments that button does not know about, such as a symbol's colour, state or direction.
void addUiArt(ArtTable& table) {
    const Rgb pink = hex(0xff6fb0), violet = hex(0xa070e0), gold = hex(0xffb020);
    table.picture("Ipad_Menu.png", 90, 90, button(pink, [](cairo_t* cr, double x, double y, double s) {
        menuSymbol(cr, x, y, s, kWhite, false);
    }));
    // The picture named Off carries the cross, drawn by passing true for open, while Ipad_Menu.png
    // has the three bars.
    table.picture("Ipad_Menu_Off.png", 90, 90, button(pink, [](cairo_t* cr, double x, double y, double s) {
        menuSymbol(cr, x, y, s, kWhite, true);
    }));
    table.picture("Ipad_Home.png", 90, 90, button(violet, [](cairo_t* cr, double x, double y, double s) {
        homeSymbol(cr, x, y, s, kWhite);
    }));
    table.picture("Ipad_Reset.png", 90, 90, button(violet, [](cairo_t* cr, double x, double y, double s) {
        resetSymbol(cr, x, y, s, kWhite);
    }));
    // Violet is both the button's colour and the camera's hole, and the two must stay the same for
    // the lens ring to look cut out. The gold camera button further down follows the same rule.
    table.picture("Ipad_Camera.png", 90, 90, button(violet, [violet](cairo_t* cr, double x, double y, double s) {
        cameraSymbol(cr, x, y, s, kWhite, violet);
    }));
    table.picture("Ipad_Sound_On.png", 90, 90, button(violet, [](cairo_t* cr, double x, double y, double s) {
        speakerSymbol(cr, x, y, s, kWhite, true);
    }));
    // The grey base, along with the cross, sets the muted state apart from the violet button for
    // sound on.
    table.picture("Ipad_Sound_Off.png", 90, 90, button(hex(0x9090a0), [](cairo_t* cr, double x, double y, double s) {
        speakerSymbol(cr, x, y, s, kWhite, false);
    }));
    // In both pairs of arrow pictures, number 1 points right and number 2 points left.
    table.picture("Ipad_Arrow_1.png", 90, 90, button(pink, [](cairo_t* cr, double x, double y, double s) {
        arrowSymbol(cr, x, y, s, kWhite, 1);
    }));
    table.picture("Ipad_Arrow_2.png", 90, 90, button(pink, [](cairo_t* cr, double x, double y, double s) {
        arrowSymbol(cr, x, y, s, kWhite, -1);
    }));
    table.picture("BT_Camera_PG_4-ipad.png", 110, 110, button(gold, [gold](cairo_t* cr, double x, double y, double s) {
        cameraSymbol(cr, x, y, s, kWhite, gold);
    }));
    table.picture("BT_Arrow_1-ipad.png", 114, 116, button(hex(0xff8ac8), [](cairo_t* cr, double x, double y, double s) {
        arrowSymbol(cr, x, y, s, kWhite, 1);
    }));
    table.picture("BT_Arrow_2-ipad.png", 114, 116, button(hex(0xff8ac8), [](cairo_t* cr, double x, double y, double s) {
        arrowSymbol(cr, x, y, s, kWhite, -1);
    }));

    table.picture("Title-ipad.png", 607, 161, drawTitle);
    table.picture("Spa-ipad.png", 414, 739, drawSpaCard);
    table.picture("Makeover-ipad.png", 414, 739, drawMakeoverCard);
    table.picture("Dressup-ipad.png", 414, 739, drawDressupCard);

    table.picture("ipad_Lance_On.png", 160, 150, drawLensBox);
    table.picture("ipad_Eye_Brow_Box_1.png", 160, 150, drawBrowBox);
    table.picture("ipad_Makeup_Box.png", 160, 150, drawShadowPalette);
    table.picture("ipad_Makeup_Box_off_1.png", 160, 150, drawBlushCompact);
    // Both lipstick pictures come from one function; the last argument selects plain or shine.
    table.picture("ipad_Eye_Box_1.png", 160, 150, [](cairo_t* cr, double w, double h) { drawLipstickBox(cr, w, h, false); });
    table.picture("ipad_Eye_Box_Shine_1.png", 160, 150,
                  [](cairo_t* cr, double w, double h) { drawLipstickBox(cr, w, h, true); });

    table.picture("Ipad_BG.png", 110, 110, button(hex(0x60c0a0), [](cairo_t* cr, double x, double y, double s) {
        pictureSymbol(cr, x, y, s);
    }));

    table.picture("BT_Home_PG_4-ipad.png", 120, 120, button(violet, [](cairo_t* cr, double x, double y, double s) {
        homeSymbol(cr, x, y, s, kWhite);
    }));
    table.picture("BT_Free_Game_PG_4-ipad.png", 120, 120, button(hex(0xff5050), [](cairo_t* cr, double x, double y, double s) {
        // The gift is shrunk to 0.85 and raised by a tenth of the symbol's size, which ends it
        // about 0.19 s below the centre and leaves room for the word centred at 0.42 s.
        giftSymbol(cr, x, y - s * 0.1, s * 0.85);
        outlinedText(cr, "FREE", x, y + s * 0.42, s * 0.26, kWhite, hex(0x902020), 3);
    }));
    table.picture("BT_Fb_PG_4-ipad.png", 120, 120, button(hex(0x3b5bb0), [](cairo_t* cr, double x, double y, double s) {
        // The letter is moved slightly right and down from the button's centre.
        centredText(cr, "f", x + s * 0.04, y + s * 0.04, s * 0.9, kWhite);
    }));
    table.picture("BT_Twitter_PG_4-ipad.png", 120, 120, button(hex(0x40b0f0), [](cairo_t* cr, double x, double y, double s) {
        birdSymbol(cr, x, y, s, kWhite);
    }));
    table.picture("BT_Email_PG_4-ipad.png", 120, 120, button(hex(0x60a0e0), [](cairo_t* cr, double x, double y, double s) {
        envelopeSymbol(cr, x, y, s, kWhite);
    }));
}

}  // namespace artgen
