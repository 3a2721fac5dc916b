// VariantKey: which resampled copy of a picture the compositor draws from, and the copy a whole
// picture drawn at a known scale asks for; without pixman, so the game's tests can name copies.
#pragma once

#include <optional>
#include <vector>

#include "engine/base/color.h"

namespace engine {

class Texture;

/// Which resampled copy: a source rect of the texture brought to `width` x `height` pixels,
/// optionally mirrored, with the tint multiplied in. The exact scale is part of the key, so a scale
/// that changes every frame never matches an earlier request, even when the pixel size does.
/// A `transformed` copy holds a rotated (or skewed) picture: `linear` maps source-rect pixels onto
/// the copy's pixels, and the copy is the transformed rect's whole-pixel bounding box.
struct VariantKey {
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    int width = 0, height = 0;
    double scaleX = 1, scaleY = 1;
    bool mirrorX = false, mirrorY = false;
    Color3B tint;
    bool transformed = false;
    double linear[6] = {1, 0, 0, 1, 0, 0};  // a, b, c, d, tx, ty as in AffineTransform
    bool operator==(const VariantKey&) const = default;
};
/// The key the compositor asks for when a whole `width` x `height` picture is drawn axis-aligned,
/// unmirrored and untinted at `scaleX` x `scaleY` (its node's scale in the window, as the
/// single-precision transform holds it, or a stretchedScale), or nothing when that draw needs no
/// copy (1:1).
std::optional<VariantKey> wholePictureKey(int width, int height, double scaleX, double scaleY);

/// The scale, along one axis, of a whole picture `pictureSide` pixels long drawn by a node whose
/// content is `contentSide` long (a sprite that kept its own picture's rect for another picture)
/// and whose scale in the window is `nodeScale`: exactly the factor the compositor works out from
/// the node's transform and content size, so the copy made for it is the one its draw asks for.
double stretchedScale(int pictureSide, float contentSide, float nodeScale);

/// A whole picture's scale along each axis, as wholePictureKey takes it.
struct PictureScale {
    double x = 1, y = 1;
    bool operator==(const PictureScale&) const = default;
};

/// The keys of the resampled copies `texture` holds, oldest use first.
std::vector<VariantKey> heldCopyKeys(const Texture& texture);

}  // namespace engine
