// PNG encoding with alpha, written atomically: saved files go through the fast encoder
// (png_deflate_encoder.h); encodePng is libpng's encoding (zlib level 1, the SUB filter).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

/// Encodes premultiplied pixels as a straight-alpha RGBA PNG.
std::optional<std::vector<uint8_t>> encodePng(const Image& image);

/// The pixels that decoding a PNG written from `image` gives back, in the same channel order:
/// opaque pixels as they are, the others through straight alpha and back (which loses what
/// straight alpha cannot hold, exactly as the file does).
Image pngReadBack(const Image& image);

/// Writes the PNG (the fast encoder's) so that the file appears whole or not at all; false (old file untouched) on failure.
bool writePngFile(const Image& image, const std::string& path);

}  // namespace engine
