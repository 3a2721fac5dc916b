// DamagedFrame: one box of change, grown by each compose's damage until the
// page takes it.
#include "platform/web/damaged_frame.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace platform {

DamagedFrame::DamagedFrame(int width, int height)
    : width_(width), height_(height), composer_(width, height), black_(width, height) {
    for (std::size_t i = 3; i < black_.pixels.size(); i += 4) black_.pixels[i] = 255;
}

void DamagedFrame::add(engine::PixelBox box) {
    if (box.empty()) return;
    if (pending_.empty()) {
        pending_ = box;
        return;
    }
    pending_ = {std::min(pending_.left, box.left), std::min(pending_.top, box.top), std::max(pending_.right, box.right),
                std::max(pending_.bottom, box.bottom)};
}

void DamagedFrame::compose(const engine::Node* scene) {
    if (!scene) {
        // The black frame once; the scene that comes back after it is drawn whole.
        if (!blackShown_) add({0, 0, width_, height_});
        blackShown_ = true;
        sceneShown_ = false;
        composer_.invalidate();
        return;
    }
    if (!sceneShown_) add({0, 0, width_, height_});
    sceneShown_ = true;
    blackShown_ = false;
    for (const engine::PixelBox& box : composer_.compose(*scene)) add(box);
}

engine::PixelBox DamagedFrame::takeChanged() {
    engine::PixelBox box = pending_;
    pending_ = {};
    box.left = std::clamp(box.left, 0, width_);
    box.right = std::clamp(box.right, 0, width_);
    box.top = std::clamp(box.top, 0, height_);
    box.bottom = std::clamp(box.bottom, 0, height_);
    return box.empty() ? engine::PixelBox{} : box;
}

}  // namespace platform
