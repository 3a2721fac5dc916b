// Where the game's frame sits in the desktop window: scaled to fit, aspect kept, centred, with
// black bars on the sides the shapes differ. Drawing and input both use it, so a press lands on
// the device point that is drawn under it.
#pragma once

#include "engine/base/geometry.h"
#include "platform/desktop/window_fit.h"

namespace platform {

/// The frame's rectangle in window pixels (origin top-left, y down).
struct FramePlacement {
    int x = 0, y = 0, width = 0, height = 0;

    bool contains(engine::Vec2 windowPoint) const {
        return windowPoint.x >= x && windowPoint.y >= y && windowPoint.x < x + width && windowPoint.y < y + height;
    }
    /// Whether the frame covers every pixel of a `window`-sized output (no bars).
    bool covers(WindowSize window) const {
        return x <= 0 && y <= 0 && x + width >= window.width && y + height >= window.height;
    }
};

/// The largest rectangle of the device's shape that fits the window, centred in it.
FramePlacement placeFrame(WindowSize window, WindowSize device);

/// The device point (view space: origin top-left, y down) under a window point; points beyond the
/// frame come out on its nearest edge.
engine::Vec2 windowToDevice(engine::Vec2 windowPoint, const FramePlacement& frame, WindowSize device);

}  // namespace platform
