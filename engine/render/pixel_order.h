// The channel order of every picture in memory: R, G, B, A (the default, which headless runs and
// the browser keep) or B, G, R, A (the byte order of a desktop window surface of 32-bit XRGB or
// ARGB words, so that frames reach it by a plain copy). A front end chooses it once, before any
// picture is decoded or made. What leaves the process (PNG files) is R, G, B, A in either order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class PixelOrder { Rgba, Bgra };

/// Sets the order for every picture made from now on. Pictures made before keep the old one, so
/// call it before the first picture is decoded or drawn.
void setPixelOrder(PixelOrder order);
PixelOrder pixelOrder();

/// "rgba" or "bgra"; empty for any other name.
std::optional<PixelOrder> parsePixelOrder(std::string_view name);
const char* pixelOrderName(PixelOrder order);

/// Byte offsets of red and blue inside a pixel in the current order; green is at 1 and alpha at 3
/// in both orders.
inline int redOffset() { return pixelOrder() == PixelOrder::Rgba ? 0 : 2; }
inline int blueOffset() { return 2 - redOffset(); }

/// Stores one pixel given by its channels at `to`, in the current order.
inline void storePixel(uint8_t* to, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    to[redOffset()] = r;
    to[1] = g;
    to[blueOffset()] = b;
    to[3] = a;
}

/// Copies `count` pixels with red and blue exchanged, which turns either order into the other.
/// `from` may be `to` (in place).
void swapRedAndBlue(const uint8_t* from, uint8_t* to, std::size_t count);

/// Copies `count` pixels of the current order into R, G, B, A order (a copy in the default order).
void copyToRgba(const uint8_t* from, uint8_t* to, std::size_t count);

}  // namespace engine
