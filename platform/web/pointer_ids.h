// PointerIds: the page's pointers as the game's touches. The mouse is touch 0; each finger on a
// touch screen gets a touch id of its own from 1 up for as long as it is down (the browser's
// identifiers can be any numbers). Positions arrive in frame pixels and are kept on the frame, so
// a drag that leaves the canvas still ends where the game can see it.
#pragma once

#include <map>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/runtime/touch_dispatcher.h"

namespace platform {

struct TouchChange {
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int id = 0;
    engine::Vec2 position;
};

class PointerIds {
public:
    /// Page pointer id of the mouse (finger ids from the browser are 0 or more).
    static constexpr int kMouse = -1;
    static constexpr int kMouseTouchId = 0;

    PointerIds(int frameWidth, int frameHeight) : width_(frameWidth), height_(frameHeight) {}

    /// A pointer went down / moved / went up or was cancelled. Moves and ends of pointers that are
    /// not down, and a second press of one that is, change nothing.
    std::optional<TouchChange> down(int pointer, float x, float y);
    std::optional<TouchChange> move(int pointer, float x, float y);
    std::optional<TouchChange> up(int pointer, float x, float y, bool cancelled);

    /// Fingers (and the mouse) down now.
    std::size_t downCount() const { return down_.size(); }

private:
    engine::Vec2 onFrame(float x, float y) const;
    int freeFingerId() const;

    int width_;
    int height_;
    std::map<int, int> down_;  // page pointer -> touch id
};

}  // namespace platform
