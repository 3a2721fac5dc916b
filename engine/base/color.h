// Colour value types: an RGB tint and an RGBA colour, eight bits per channel.
#pragma once

#include <cstdint>

namespace engine {

/// An RGB colour; as a node colour it multiplies the node's picture.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

/// An RGBA colour, straight (not premultiplied) alpha.
struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4B&) const = default;
};

inline constexpr Color3B kWhite{255, 255, 255};

}  // namespace engine
