// Where the certificate shows the snapshot: as its background and as the photo in the frame, each
// a sprite of the certificate's own picture that keeps that picture's rect, so the snapshot is
// stretched into it. The screen places its sprites from here, and the finish's save works out from
// the same spots the scales the snapshot is drawn at, so its copies are made ahead of the screen.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/image_codec.h"
#include "engine/render/variant_key.h"
#include "game/common/layout_mapping.h"

namespace game::certificate {

/// A sprite that shows the snapshot: its own picture (whose rect it keeps), where it stands and
/// its scale in the window.
struct SnapshotSpot {
    const char* picture = nullptr;
    engine::Vec2 position;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

/// The background's spot, then the photo's, in a `window` that `layout` was set up for with the
/// certificate's rule.
std::array<SnapshotSpot, 2> snapshotSpots(const DesignLayout& layout, engine::Size window);

/// The size of one of the certificate's pictures, or nothing when it is not known.
using PictureSizeOf = std::function<std::optional<engine::PictureSize>(const char* picture)>;

/// The scales the certificate draws a whole `width` x `height` snapshot at in `window`, one per
/// spot whose picture's size `sizeOf` gives (a scale of 1 needs no copy, and is listed all the same).
std::vector<engine::PictureScale> snapshotScales(engine::Size window, int width, int height, const PictureSizeOf& sizeOf);

}  // namespace game::certificate
