// Page pointers to game touches: ids and positions kept on the frame.
#include "platform/web/pointer_ids.h"

#include <algorithm>

namespace platform {

engine::Vec2 PointerIds::onFrame(float x, float y) const {
    const float maxX = static_cast<float>(std::max(width_ - 1, 0));
    const float maxY = static_cast<float>(std::max(height_ - 1, 0));
    return {std::clamp(x, 0.0f, maxX), std::clamp(y, 0.0f, maxY)};
}

int PointerIds::freeFingerId() const {
    // The lowest id from 1 up that no finger down holds, so ids stay small as on a phone.
    for (int id = 1;; ++id) {
        const bool taken = std::any_of(down_.begin(), down_.end(), [&](const auto& entry) {
            return entry.first != kMouse && entry.second == id;
        });
        if (!taken) return id;
    }
}

std::optional<TouchChange> PointerIds::down(int pointer, float x, float y) {
    if (down_.count(pointer)) return std::nullopt;
    const int id = pointer == kMouse ? kMouseTouchId : freeFingerId();
    down_[pointer] = id;
    return TouchChange{engine::TouchPhase::Began, id, onFrame(x, y)};
}

std::optional<TouchChange> PointerIds::move(int pointer, float x, float y) {
    const auto it = down_.find(pointer);
    if (it == down_.end()) return std::nullopt;
    return TouchChange{engine::TouchPhase::Moved, it->second, onFrame(x, y)};
}

std::optional<TouchChange> PointerIds::up(int pointer, float x, float y, bool cancelled) {
    const auto it = down_.find(pointer);
    if (it == down_.end()) return std::nullopt;
    const int id = it->second;
    down_.erase(it);
    return TouchChange{cancelled ? engine::TouchPhase::Cancelled : engine::TouchPhase::Ended, id, onFrame(x, y)};
}

}  // namespace platform
