// The colour write mask: which channels drawing into a render target may change. Stands in for the
// GPU's colour mask; the compositor reads it while drawing into a render target.
#pragma once

#include <array>

namespace engine {

struct ColorMask {
    bool r = true, g = true, b = true, a = true;
    constexpr bool operator==(const ColorMask&) const = default;
};

void setColorMask(bool red, bool green, bool blue, bool alpha);
ColorMask colorMask();

/// Whether each of a pixel's first three bytes may change under `mask`, in the engine's pixel
/// order (byte 0 is blue in B, G, R, A).
std::array<bool, 3> writableColorBytes(ColorMask mask);

}  // namespace engine
