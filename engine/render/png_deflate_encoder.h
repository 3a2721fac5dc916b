// Fast PNG encoding: the whole picture's scanlines compressed in one call at the compressor's
// fastest level (zlib_compressor.h), wrapped in the PNG chunks by hand (signature, IHDR, one IDAT,
// IEND). Several times faster than libpng with zlib at the same size class, which is what a
// window-sized snapshot needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/image.h"

namespace engine {

/// Encodes premultiplied pixels as a straight-alpha 8-bit RGBA PNG (no interlace); empty when the
/// image is empty or its pixel buffer does not match its size.
std::optional<std::vector<uint8_t>> encodePngFast(const Image& image);

/// The picture's scanlines in straight alpha, filtered and compressed into one zlib stream (what
/// an IDAT or fdAT chunk carries), written to `out` from its start (grown, never shrunk). Returns
/// the stream's length; 0 when the image is empty, does not match its size or is too large.
/// `small`: packed small (the up filter and a slow, thorough compressor) rather than fast.
std::size_t compressPngScanlines(const Image& image, std::vector<uint8_t>& out, bool small = false);

/// Appends the PNG signature.
void appendPngSignature(std::vector<uint8_t>& out);
/// Appends an IHDR chunk for 8-bit RGBA, no interlace.
void appendPngHeader(std::vector<uint8_t>& out, int width, int height);
/// Appends one chunk: length, `type`, `length` bytes of `data`, CRC-32 of type and data.
void appendPngChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, std::size_t length);

/// True when every pixel of the row of `width` pixels has alpha 255.
bool isOpaqueRow(const uint8_t* row, int width);

/// Straight-alpha copy of one premultiplied row of `width` pixels: c = (c' * 255 + a / 2) / a, from
/// the engine's pixel order into the R, G, B, A order of a PNG file.
void unpremultiplyRow(const uint8_t* in, uint8_t* out, int width);

}  // namespace engine
