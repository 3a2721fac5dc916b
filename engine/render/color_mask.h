// The colour write mask: which channels drawing into a render target may change. Stands in for the
// GPU's colour mask; the compositor reads it while drawing into a render target.
#pragma once

namespace engine {

struct ColorMask {
    bool r = true, g = true, b = true, a = true;
    constexpr bool operator==(const ColorMask&) const = default;
};

void setColorMask(bool red, bool green, bool blue, bool alpha);
ColorMask colorMask();

}  // namespace engine
