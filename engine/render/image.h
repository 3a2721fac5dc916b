// Image: a block of premultiplied 8-bit pixels, four bytes each in the engine's pixel order (R, G, B,
// A unless the front end chose B, G, R, A: see pixel_order.h), rows top to bottom.
#pragma once

#include <cstdint>

#include "engine/render/pixel_bytes.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes, premultiplied alpha, top row first.
    PixelBytes pixels;

    Image() = default;
    /// A fully transparent image.
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
    const uint8_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
};

}  // namespace engine
