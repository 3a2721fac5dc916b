// PNG and JPEG writers over libpng and TurboJPEG, reading cairo's native-endian pixels.
#include "tools/artgen/picture_writer.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace artgen {

// Turns cairo image surfaces into PNG and JPEG files. Both writers flush the surface, read its
// pixels in place and leave it for the caller to destroy. The PNG writer converts one row at a
// time from premultiplied 32-bit pixels to straight RGBA, with its file open from the start, so a
// failure midway can leave a partial file. The JPEG writer compresses the whole picture in memory
// and opens its file only once that has worked.
bool writePng(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    std::vector<uint8_t> row(static_cast<std::size_t>(width) * 4);
    // libpng reports errors by jumping back to this point. The row buffer is created before it, so
    // it outlives the jump and is freed on return; keep objects with destructors out of the code
    // below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may be more than width x 4, so the row's address is worked
        // out before the cast.
        const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = src[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Alpha 0 would divide by zero, and 255 needs no change. Adding a / 2 rounds to
            // nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            if (a != 0 && a != 255) {
                // cairo stores premultiplied colour; PNG wants it straight.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            uint8_t* out = row.data() + x * 4;
            // A channel larger than its alpha would pass 255: 129 at alpha 128 gives 257, which
            // would wrap to 1 without the limit.
            out[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
            out[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
            out[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
            out[3] = static_cast<uint8_t>(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing writes out buffered data, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);

    tjhandle handle = tjInitCompress();
    if (!handle) return false;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // cairo's 32-bit pixels are B, G, R, X in memory on this little-endian machine.
    const int rc = tjCompress2(handle, data, width, stride, height, TJPF_BGRX, &jpeg, &size,
                               TJSAMP_420, quality, TJFLAG_FASTDCT);
    bool ok = rc == 0;
    if (ok) {
        FILE* file = std::fopen(path.c_str(), "wb");
        ok = file && std::fwrite(jpeg, 1, size, file) == size;
        // fclose stands first in the condition, so the file is closed even after a short write.
        if (file) ok = (std::fclose(file) == 0) && ok;
    }
    tjFree(jpeg);
    tjDestroy(handle);
    return ok;
}

}  // namespace artgen
