// FramePresenter: a few disjoint boxes of change, grown by every damage until the next present.
// Rows of each box come from the scene's frame, then the overlays are laid over that box only.
#include "platform/desktop/frame_presenter.h"

#include <algorithm>
#include <cstring>

namespace platform {

using engine::area;
using engine::overlap;
using engine::unite;

FramePresenter::FramePresenter(WindowSize device) : shown_(std::max(device.width, 0), std::max(device.height, 0)) {
    for (std::size_t i = 3; i < shown_.pixels.size(); i += 4) shown_.pixels[i] = 255;
    damage({0, 0, shown_.width, shown_.height});
}

void FramePresenter::damage(engine::PixelBox box) {
    box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, shown_.width),
           std::min(box.bottom, shown_.height)};
    if (box.empty()) return;
    // Kept disjoint: a box that meets others takes them in, and may then meet more.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < changed_.size(); ++i) {
            if (!overlap(changed_[i], box)) continue;
            box = unite(box, changed_[i]);
            changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(i));
            grew = true;
            break;
        }
    }
    changed_.push_back(box);
    if (changed_.size() <= kMostChangedBoxes) return;
    // Too many: join the two whose joint box adds the fewest pixels, then keep it disjoint.
    std::size_t bestI = 0, bestJ = 1;
    long long bestWaste = -1;
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        for (std::size_t j = i + 1; j < changed_.size(); ++j) {
            const long long waste = area(unite(changed_[i], changed_[j])) - area(changed_[i]) - area(changed_[j]);
            if (bestWaste < 0 || waste < bestWaste) bestWaste = waste, bestI = i, bestJ = j;
        }
    }
    const engine::PixelBox joined = unite(changed_[bestI], changed_[bestJ]);
    changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(bestJ));
    changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(bestI));
    damage(joined);
}

void FramePresenter::sceneChanged(const std::vector<engine::PixelBox>& damage) {
    for (const engine::PixelBox& box : damage) this->damage(box);
}

void FramePresenter::setBanner(OverlayPicture banner) {
    banner_ = std::move(banner);
    damage({0, 0, shown_.width, shown_.height});
}

std::optional<engine::PixelBox> FramePresenter::update(const engine::Image* scene, ModalOverlays& overlays, double now) {
    const engine::PixelBox whole{0, 0, shown_.width, shown_.height};
    const bool hasScene = scene && scene->width == shown_.width && scene->height == shown_.height;
    if (hasScene != hadScene_) {
        hadScene_ = hasScene;
        damage(whole);
    }
    const ModalOverlays::Look look = overlays.look(now);
    if (!(look == lookShown_)) {
        // The advert and the message box (which dims the frame) cover all of it.
        lookShown_ = look;
        damage(whole);
    }
    // The copy is out of date while the scene's frame shows directly: it is laid out whole again
    // when something comes to lie over the scene (or the scene goes).
    const bool direct = hasScene && banner_.empty() && !overlays.covering(now);
    if (!direct && direct_) damage(whole);
    direct_ = direct ? scene : nullptr;
    if (changed_.empty() && !mustPresent_) return std::nullopt;
    mustPresent_ = false;
    shownBoxes_.swap(changed_);
    changed_.clear();
    engine::PixelBox bounds;
    for (const engine::PixelBox& box : shownBoxes_) {
        bounds = unite(bounds, box);
        if (!direct_) layOut(box, hasScene ? scene : nullptr, overlays, now);
    }
    return bounds;
}

void FramePresenter::layOut(engine::PixelBox box, const engine::Image* scene, ModalOverlays& overlays, double now) {
    const std::size_t rowBytes = static_cast<std::size_t>(box.right - box.left) * 4;
    for (int y = box.top; y < box.bottom; ++y) {
        uint8_t* to = shown_.row(y) + box.left * 4;
        if (scene) {
            std::memcpy(to, scene->row(y) + box.left * 4, rowBytes);
            continue;
        }
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            to[i] = to[i + 1] = to[i + 2] = 0;
            to[i + 3] = 255;
        }
    }
    banner_.compositeOnto(shown_, box);
    overlays.drawOnto(shown_, now, box);
}

}  // namespace platform
