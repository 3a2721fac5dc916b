// The process-wide colour write mask. Drawing into a render target reads it; everything runs on
// the main thread, so a plain global is enough.
#include "engine/render/color_mask.h"

namespace engine {

namespace {
ColorMask gMask;
}  // namespace

void setColorMask(bool red, bool green, bool blue, bool alpha) { gMask = ColorMask{red, green, blue, alpha}; }

ColorMask colorMask() { return gMask; }

}  // namespace engine
