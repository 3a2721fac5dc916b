// The process-wide colour write mask. Drawing into a render target reads it; everything runs on
// the main thread, so a plain global is enough.
#include "engine/render/color_mask.h"

#include "engine/base/process_reset.h"
#include "engine/render/pixel_order.h"

namespace engine {

namespace {
ColorMask gMask;

[[maybe_unused]] const bool kResetRegistered =
    registerProcessReset("colour mask", ResetStage::Services, [] { gMask = ColorMask{}; });
}  // namespace

void setColorMask(bool red, bool green, bool blue, bool alpha) { gMask = ColorMask{red, green, blue, alpha}; }

ColorMask colorMask() { return gMask; }

std::array<bool, 3> writableColorBytes(ColorMask mask) {
    std::array<bool, 3> bytes{};
    bytes[redOffset()] = mask.r;
    bytes[1] = mask.g;
    bytes[blueOffset()] = mask.b;
    return bytes;
}

}  // namespace engine
