// The character's face, drawn in "face space": the spa and make-up design space (768 x 1024 units,
// y down), where the face-layer pictures' design rectangles put the eyes, brows, lips and cheeks.
// The dress-up body draws the same face through a mapping that puts it where the make-up pictures
// land at their small dress-up scale, so every face layer sits on the face in every scene.
#pragma once

#include <cairo.h>

#include "tools/artgen/draw_util.h"

namespace artgen {

/// A design rectangle: top-left corner and size, y measured downwards from the top.
struct DesignRect {
    double x, y, w, h;
};

// Spa and make-up layout.
inline constexpr DesignRect kSpaBodyRect{35, 238, 699, 786};
inline constexpr DesignRect kEyeRect{251, 448, 260, 66};
inline constexpr DesignRect kBrowRect{236, 404, 297, 28};
inline constexpr DesignRect kLipRect{326, 599, 111, 57};
inline constexpr DesignRect kEyeBackRect{233, 412, 297, 82};
inline constexpr DesignRect kCheekRect{241, 495, 283, 178};
inline constexpr DesignRect kMakeupHairRect{114, 167, 482, 585};
inline constexpr DesignRect kTowelRect{165, 144, 388, 512};
inline constexpr DesignRect kFaceLayerRect{237, 323, 288, 378};  // shampoo foam and face wash

// Face features in face space.
inline constexpr double kFaceCentreX = 383;
inline constexpr double kHeadTop = 255;
inline constexpr double kHeadWidest = 470;   // y of the widest point
inline constexpr double kHeadHalfWidth = 160;
inline constexpr double kChinY = 718;
inline constexpr double kEyeY = 481;
inline constexpr double kLeftEyeX = 305;
inline constexpr double kRightEyeX = 463;
inline constexpr double kEyeHalfWidth = 46;
inline constexpr double kEyeHalfHeight = 20;
inline constexpr double kBrowY = 418;
inline constexpr double kLipCentreX = 381.5;
inline constexpr double kLipCentreY = 627.5;

// Dress-up layout: the body rectangle and where the face layers' centres land (y down).
inline constexpr DesignRect kDressupBodyRect{139, 94, 490, 835};
inline constexpr double kDressupFaceX = 391;
inline constexpr double kDressupEyeY = 1024 - 864;
inline constexpr double kDressupFaceScale = 0.28;

/// Makes face-space drawing land on the dress-up body: the eye picture's centre (381, 481) goes to
/// the dress-up eye point, scaled like the face pictures there.
void applyDressupFaceMapping(cairo_t* cr);

/// The head outline (forehead to chin) as a path.
void headPath(cairo_t* cr);
/// The part of the face below the hairline: what hair and towel pictures must leave clear.
void faceOpeningPath(cairo_t* cr);

struct FaceStyle {
    Rgb skin = hex(0xf6d2b8);
    Rgb hair = hex(0x6b3e22);
    double lineScale = 1.0;  // outline widths grow when the face is drawn small
    bool hairCap = true;     // short hair under any hair picture (shows when none is worn)
};

/// Neck, ears, head, nose and natural lips (no eyes or brows: those are always face layers).
void drawHead(cairo_t* cr, const FaceStyle& style);

/// Lips (upper and lower) centred on (x, y) in a w x h box.
void drawLips(cairo_t* cr, double x, double y, double w, double h, Rgb colour, Rgb outline, double lineWidth);

/// The spa's head towel, wrapped round the head with the face left clear.
void drawHeadTowel(cairo_t* cr);

/// Hair styles of the make-up scene (style 0) and of the dress-up wardrobe (1 to 6), drawn in face
/// space with the face opening left clear. `bottom` is the face-space y where the hair ends. The
/// wardrobe styles are light, since the dress-up scene tints them by multiplying.
void drawHairStyle(cairo_t* cr, int style, double bottom, double lineScale);

}  // namespace artgen
