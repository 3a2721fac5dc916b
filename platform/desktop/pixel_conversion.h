// The frame's pixels (the engine's pixel order) in a window's pixel format. A window whose format
// holds the frame's own bytes takes it by a copy; the usual others (32-bit XRGB or ARGB words, RGBA
// bytes) by a single shuffling pass through libyuv; any other goes through SDL's converter.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/render/pixel_order.h"

namespace platform {

/// SDL's name for the byte layout of pixels in `order`.
Uint32 sdlFormatOf(engine::PixelOrder order);

/// The pixel order whose pictures a window surface of `format` takes by a plain copy: B, G, R, A
/// for 32-bit XRGB or ARGB words (little-endian), R, G, B, A for any other (which is converted).
engine::PixelOrder pixelOrderFor(Uint32 format);

/// True when pixels in `order` are the very bytes of `format` (an X byte aside, which the window
/// ignores): they go in by a copy, and may be drawn into the surface directly.
bool holdsOrderAsIs(Uint32 format, engine::PixelOrder order);

/// Converts `width` x `height` pixels in `order` (opaque; `fromPitch` bytes a row) into `format`
/// at `to` (`toPitch` bytes a row). False (with SDL's error set) when the format cannot be
/// converted into.
bool convertFramePixels(int width, int height, engine::PixelOrder order, const uint8_t* from, int fromPitch,
                        Uint32 format, uint8_t* to, int toPitch);

}  // namespace platform
