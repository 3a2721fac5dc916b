// The certificate's two snapshot spots, and the scales a snapshot has in them, worked out as the
// compositor does from a sprite that keeps its own picture's rect.
#include "game/certificate/snapshot_spots.h"

#include "game/certificate/certificate_pictures.h"

namespace game::certificate {
namespace {

/// The only window that gets the splash background, by a direct size test.
constexpr engine::Size kSplashWindow{640.0f, 1136.0f};
constexpr double kSplashScaleFactor = 0.63;

constexpr engine::Vec2 kBackgroundPoint{384.0f, 512.0f};
constexpr engine::Vec2 kPhotoPoint{384.0f, 542.0f};

}  // namespace

std::array<SnapshotSpot, 2> snapshotSpots(const DesignLayout& layout, engine::Size window) {
    SnapshotSpot background;
    if (window == kSplashWindow) {
        background.picture = kTallPhoneBackgroundPicture;
        background.position = {window.width / 2.0f, window.height / 2.0f};
        background.scaleX = background.scaleY = static_cast<float>(kSplashScaleFactor * static_cast<double>(layout.minScale));
    } else {
        background.picture = kBackgroundPicture;
        background.position = layout.GetPosition(kBackgroundPoint);
        background.scaleX = layout.xScale;
        background.scaleY = layout.yScale;
    }
    const SnapshotSpot photo{kPhotoPicture, layout.GetPosition(kPhotoPoint), layout.xScale, layout.yScale};
    return {background, photo};
}

std::vector<engine::PictureScale> snapshotScales(engine::Size window, int width, int height, const PictureSizeOf& sizeOf) {
    DesignLayout layout;
    layout.setUpLayout(window, kCertificateRule);
    std::vector<engine::PictureScale> scales;
    for (const SnapshotSpot& spot : snapshotSpots(layout, window)) {
        const std::optional<engine::PictureSize> own = sizeOf(spot.picture);
        if (!own) continue;
        // The sprite's content is its own picture's size; the snapshot is stretched over it.
        scales.push_back({engine::stretchedScale(width, static_cast<float>(own->width), spot.scaleX),
                          engine::stretchedScale(height, static_cast<float>(own->height), spot.scaleY)});
    }
    return scales;
}

}  // namespace game::certificate
