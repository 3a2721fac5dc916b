// The finish leads to the certificate: the scales its snapshot is drawn at come from the
// certificate's own spots, with the sizes of its pictures as the texture cache knows them.
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "game/certificate/snapshot_spots.h"
#include "game/common/snapshot_capture.h"

namespace game {

std::vector<engine::PictureScale> finishSnapshotScales(engine::Size window, int width, int height) {
    const engine::TextureCache& cache = engine::SceneController::instance().getTextureCache();
    return certificate::snapshotScales(window, width, height,
                                       [&cache](const char* picture) { return cache.pictureSize(picture); });
}

}  // namespace game
