// PNG writing: files through the fast encoder (png_deflate_encoder.h), written atomically;
// encodePng with libpng (straight alpha, zlib level 1 and the SUB filter only: the filter search of libpng's defaults
// costs more than the compression) stays as the reference the faster encoder is checked against.
#include "engine/render/png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/render/image_codec.h"
#include "engine/render/png_deflate_encoder.h"
#include "engine/render/pixel_order.h"

namespace engine {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

}  // namespace

std::optional<std::vector<uint8_t>> encodePng(const Image& image) {
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return std::nullopt;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<std::size_t>(image.width) * image.height);
    std::vector<uint8_t> row(static_cast<std::size_t>(image.width) * 4);
    // libpng reports errors by longjmp; nothing with a destructor is created after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_buffer_size(png, 1 << 17);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        unpremultiplyRow(image.row(y), row.data(), image.width);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Image pngReadBack(const Image& image) {
    Image back = image;
    if (back.empty() || back.pixels.size() != static_cast<std::size_t>(back.width) * back.height * 4) return back;
    std::vector<uint8_t> straight(static_cast<std::size_t>(back.width) * 4);
    for (int y = 0; y < back.height; ++y) {
        uint8_t* row = back.row(y);
        if (isOpaqueRow(row, back.width)) continue;
        // What the file holds for the row (straight alpha, R, G, B, A), then what the decoder
        // makes of it: the engine's order, premultiplied.
        unpremultiplyRow(row, straight.data(), back.width);
        if (pixelOrder() == PixelOrder::Rgba)
            std::copy(straight.begin(), straight.end(), row);
        else
            swapRedAndBlue(straight.data(), row, static_cast<std::size_t>(back.width));
        premultiplyAlpha(row, static_cast<std::size_t>(back.width));
    }
    return back;
}

bool writePngFile(const Image& image, const std::string& path) {
    std::optional<std::vector<uint8_t>> bytes = encodePngFast(image);
    if (!bytes) {
        log(LogLevel::Error, "png", "cannot encode %dx%d picture for %s", image.width, image.height, path.c_str());
        return false;
    }
    std::string error;
    if (!writeFileAtomically(path, *bytes, &error)) {
        log(LogLevel::Error, "png", "cannot write %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
