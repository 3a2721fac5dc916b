// Frame placement in the desktop window and the window-to-device mapping that follows from it.
#include "platform/desktop/frame_placement.h"

#include <algorithm>
#include <cmath>

namespace platform {

FramePlacement placeFrame(WindowSize window, WindowSize device) {
    if (window.width <= 0 || window.height <= 0 || device.width <= 0 || device.height <= 0) return {};
    const double scale = std::min(static_cast<double>(window.width) / device.width,
                                  static_cast<double>(window.height) / device.height);
    // The fitting side is the whole window exactly; the other is rounded and centred.
    const int width = std::clamp(static_cast<int>(std::lround(device.width * scale)), 1, window.width);
    const int height = std::clamp(static_cast<int>(std::lround(device.height * scale)), 1, window.height);
    return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}

engine::Vec2 windowToDevice(engine::Vec2 windowPoint, const FramePlacement& frame, WindowSize device) {
    if (frame.width <= 0 || frame.height <= 0) return {};
    const double x = (windowPoint.x - frame.x) * static_cast<double>(device.width) / frame.width;
    const double y = (windowPoint.y - frame.y) * static_cast<double>(device.height) / frame.height;
    return {static_cast<float>(std::clamp(x, 0.0, static_cast<double>(device.width))),
            static_cast<float>(std::clamp(y, 0.0, static_cast<double>(device.height)))};
}

}  // namespace platform
