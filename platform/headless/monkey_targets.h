// Where a random player aims on the running scene: the centres of the buttons it could press
// (visible, enabled menu items) and of the pictures it could pick up (visible sprites, the spa's
// tray tools among them), in view coordinates (origin top-left, y down).
#pragma once

#include <vector>

#include "engine/base/geometry.h"

namespace platform {

struct MonkeyTargets {
    std::vector<engine::Vec2> buttons;
    std::vector<engine::Vec2> pictures;
};

/// Walks the running scene's tree (nothing when there is none). Points off the window are left out.
MonkeyTargets findMonkeyTargets();

}  // namespace platform
