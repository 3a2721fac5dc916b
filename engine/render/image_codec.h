// Picture decoding: PNG (libpng) and JPEG (libjpeg-turbo) into premultiplied 8-bit pixels in the
// engine's pixel order (pixel_order.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

/// A longer picture file is refused as corrupt without reading it. The largest picture the game
/// makes, a snapshot of the largest device's window (1536 x 2048), is 12 MiB even uncompressed.
inline constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

/// Pictures wider or taller than this are refused before any allocation. The largest picture the
/// game draws at full size is its snapshot, as large as the window, and a window side is at most
/// 8192 (the --window limit; devices are at most 2048): 8192 x 8192 is 256 MiB of pixels.
inline constexpr int kMaxPictureSide = 8192;

/// Decodes a PNG or JPEG file (by content, not by extension). Empty on any failure, with
/// `error` set to a short reason.
std::optional<Image> decodeImageFile(const std::string& path, std::string* error = nullptr);
std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

/// A picture file's size in pixels, read from its header.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};
/// The size a PNG or JPEG file declares, without decoding its pixels; empty (with `error` set)
/// for a file that cannot be read, is neither, or declares a size decodeImageFile refuses. A file
/// with a good header may still fail to decode.
std::optional<PictureSize> readPictureSize(const std::string& path, std::string* error = nullptr);

/// Turns straight-alpha pixels into premultiplied ones in place (either pixel order: alpha is last): c' = (c * a + 127) / 255.
void premultiplyAlpha(uint8_t* pixels, std::size_t pixelCount);

}  // namespace engine
