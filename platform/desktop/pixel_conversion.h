// The frame's RGBA pixels in a window's pixel format. The usual desktop formats (32-bit XRGB or
// ARGB words, and RGBA bytes) take a single copying pass through libyuv; any other goes through
// SDL's converter.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {

/// Converts `width` x `height` RGBA pixels (opaque; `fromPitch` bytes a row) into `format` at `to`
/// (`toPitch` bytes a row). False (with SDL's error set) when the format cannot be converted into.
bool convertRgbaPixels(int width, int height, const uint8_t* from, int fromPitch, Uint32 format, uint8_t* to,
                       int toPitch);

}  // namespace platform
