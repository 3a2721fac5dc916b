// PNG encoding with alpha (libpng, zlib level 1 with the SUB filter: fast enough for a frame),
// written atomically.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

/// Encodes premultiplied pixels as a straight-alpha RGBA PNG.
std::optional<std::vector<uint8_t>> encodePng(const Image& image);

/// Writes the PNG so that the file appears whole or not at all; false (old file untouched) on failure.
bool writePngFile(const Image& image, const std::string& path);

}  // namespace engine
