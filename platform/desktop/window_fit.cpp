// Window fitting for the desktop front end.
#include "platform/desktop/window_fit.h"

#include <algorithm>
#include <cmath>

namespace platform {

WindowSize fitWindowToScreen(WindowSize device, WindowSize screen) {
    if (screen.width <= 0 || screen.height <= 0 || device.width <= 0 || device.height <= 0) return device;
    const double roomW = std::max(1, screen.width - kDecorationWidth);
    const double roomH = std::max(1, screen.height - kDecorationHeight);
    // One scale serves both sides, set by the tighter one: 3072 x 4096 on a 1920 x 1080 screen has
    // room for 1904 x 1032, so the scale is 1032 / 4096 and the window 774 x 1032.
    const double scale = std::min({1.0, roomW / device.width, roomH / device.height});
    if (scale >= 1.0) return device;
    return {std::max(1, static_cast<int>(std::lround(device.width * scale))),
            std::max(1, static_cast<int>(std::lround(device.height * scale)))};
}

}  // namespace platform
