// The process-wide colour write mask. Drawing into a render target reads it; everything runs on
// the main thread, so a plain global is enough.
#include "engine/render/color_mask.h"

#include "engine/base/process_reset.h"

namespace engine {

namespace {
ColorMask gMask;

[[maybe_unused]] const bool kResetRegistered =
    registerProcessReset("colour mask", ResetStage::Services, [] { gMask = ColorMask{}; });
}  // namespace

void setColorMask(bool red, bool green, bool blue, bool alpha) { gMask = ColorMask{red, green, blue, alpha}; }

ColorMask colorMask() { return gMask; }

}  // namespace engine
