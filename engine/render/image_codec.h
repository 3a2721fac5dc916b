// Picture decoding: PNG (libpng) and JPEG (libjpeg-turbo) into premultiplied RGBA8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

/// Decodes a PNG or JPEG file (by content, not by extension). Empty on any failure, with
/// `error` set to a short reason.
std::optional<Image> decodeImageFile(const std::string& path, std::string* error = nullptr);
std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace engine
