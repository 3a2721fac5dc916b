// Finger positions for the desktop front end. Scaling the fractions again by the window (as one
// would for a window without a logical size) would shift every touch by the letterbox bars.
#include "platform/desktop/touch_mapping.h"

namespace platform {

engine::Vec2 fingerToDevice(float viewportX, float viewportY, WindowSize device) {
    return {viewportX * static_cast<float>(device.width), viewportY * static_cast<float>(device.height)};
}

}  // namespace platform
