// Fast PNG encoding: the whole picture's scanlines compressed in one call at the compressor's
// fastest level (zlib_compressor.h), wrapped in the PNG chunks by hand (signature, IHDR, one IDAT,
// IEND). Several times faster than libpng with zlib at the same size class, which is what a
// window-sized snapshot needs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/image.h"

namespace engine {

/// Encodes premultiplied pixels as a straight-alpha 8-bit RGBA PNG (no interlace); empty when the
/// image is empty or its pixel buffer does not match its size.
std::optional<std::vector<uint8_t>> encodePngFast(const Image& image);

/// Straight-alpha copy of one premultiplied row of `width` pixels: c = (c' * 255 + a / 2) / a.
void unpremultiplyRow(const uint8_t* in, uint8_t* out, int width);

}  // namespace engine
