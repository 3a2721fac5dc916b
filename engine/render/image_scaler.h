// Scaling a whole picture by parts: a box of a picture's bilinear scale, computed alone, equals
// that box of the whole scale pixel for pixel, and a change to some of the picture's pixels
// changes only a known box of its scale. A window that shows a frame scaled redraws only what
// changed that way. Leans on pixman.
#pragma once

#include "engine/render/image.h"
#include "engine/render/pixel_box.h"

namespace engine {

/// The pixels inside `box` of `source` scaled bilinearly (edges padded) to `width` x `height`,
/// into `out`, which becomes box-sized (its storage is reused). Every pixel equals the same pixel
/// of the whole scaled picture.
void scaleBox(const Image& source, int width, int height, PixelBox box, Image& out);

/// The same pixels written straight into memory laid out like `source` (four bytes a pixel, the
/// same order): the top-left pixel of the box (clipped to the scale) at `to`, rows `pitch` bytes apart (a multiple of 4),
/// e.g. a window surface that holds the engine's pixels as they are.
void scaleBoxInto(const Image& source, int width, int height, PixelBox box, uint8_t* to, int pitch);

/// The box of a `width` x `height` scale of `source` whose pixels may change when the pixels of
/// `source` inside `changed` change (the filter reaches one source pixel beyond a sample's place).
/// Clipped to the scale; empty when `changed` is.
PixelBox scaledDamage(const Image& source, int width, int height, PixelBox changed);

}  // namespace engine
