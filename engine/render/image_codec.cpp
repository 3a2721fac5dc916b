// Picture decoding into premultiplied 8-bit pixels of the engine's pixel order: PNG through
// libpng's row API, JPEG through TurboJPEG. libpng reports errors by longjmp, so every call into it sits in small C-style
// functions whose frames hold nothing that needs a destructor.
#include "engine/render/image_codec.h"

#include <png.h>
#include <turbojpeg.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>

#include "engine/base/atomic_file.h"
#include "engine/render/pixel_order.h"

namespace engine {

namespace {

/// Deflate turns one byte into at most 1032 (a 258-byte match coded in two bits), so a PNG's
/// pixels cannot take more than this many times the file's length.
constexpr std::size_t kMaxDeflateRatio = 1032;

constexpr uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

/// The bytes of a picture file in memory.
using Bytes = std::span<const uint8_t>;

bool isPng(Bytes b) { return b.size() >= 8 && std::memcmp(b.data(), kPngMagic, 8) == 0; }
bool isJpeg(Bytes b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

void setError(std::string* error, const std::string& reason) {
    if (error) *error = reason;
}

// ---- PNG ---------------------------------------------------------------------------------------

/// Everything the libpng calls share; plain data only, so a longjmp may cross it freely.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    char message[160] = {};
    int width = 0;
    int height = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->pos) png_error(png, "file is truncated");
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

void pngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

/// Reads the header and sets up the conversion of any colour type and depth to 8-bit RGBA.
bool pngReadHeader(PngReader* r) {
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r, pngError, pngWarning);
    if (!r->png) {
        std::snprintf(r->message, sizeof r->message, "out of memory");
        return false;
    }
    r->info = png_create_info_struct(r->png);
    if (!r->info) {
        std::snprintf(r->message, sizeof r->message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(r->png))) return false;

    png_set_read_fn(r->png, r, pngRead);
    png_read_info(r->png, r->info);
    const auto declaredWidth = static_cast<unsigned>(png_get_image_width(r->png, r->info));
    const auto declaredHeight = static_cast<unsigned>(png_get_image_height(r->png, r->info));
    if (declaredWidth > kMaxPictureSide || declaredHeight > kMaxPictureSide) {
        std::snprintf(r->message, sizeof r->message, "unsupported size %u x %u (at most %d a side)", declaredWidth,
                      declaredHeight, kMaxPictureSide);
        return false;
    }
    // The rows as stored (before any conversion): a file too short to hold them, whatever its
    // compression, claims a size it cannot have, and is refused before the pixels are allocated.
    const std::size_t storedBytes = static_cast<std::size_t>(png_get_rowbytes(r->png, r->info)) * declaredHeight;
    if (storedBytes / kMaxDeflateRatio > r->size) {
        std::snprintf(r->message, sizeof r->message, "the file is too short for a %u x %u picture", declaredWidth,
                      declaredHeight);
        return false;
    }

    const png_byte colorType = png_get_color_type(r->png, r->info);
    const png_byte bitDepth = png_get_bit_depth(r->png, r->info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(r->png);
    const bool hasTrns = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
    if (hasTrns) png_set_tRNS_to_alpha(r->png);
    if (bitDepth == 16) png_set_strip_16(r->png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r->png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns) png_set_filler(r->png, 0xFF, PNG_FILLER_AFTER);
    if (pixelOrder() == PixelOrder::Bgra) png_set_bgr(r->png);
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);

    r->width = static_cast<int>(png_get_image_width(r->png, r->info));
    r->height = static_cast<int>(png_get_image_height(r->png, r->info));
    if (png_get_rowbytes(r->png, r->info) != static_cast<png_size_t>(r->width) * 4) {
        std::snprintf(r->message, sizeof r->message, "unsupported PNG layout");
        return false;
    }
    return true;
}

/// Reads every row (every pass of an interlaced file) into `pixels`, width * 4 bytes a row.
bool pngReadPixels(PngReader* r, uint8_t* pixels) {
    if (setjmp(png_jmpbuf(r->png))) return false;
    // Pixel data left over after the last row means the header does not describe the data (a
    // patched size): libpng only warns of it by default, and the rows read would be garbage.
    png_set_benign_errors(r->png, 0);
    const int passes = png_set_interlace_handling(r->png);
    const std::size_t stride = static_cast<std::size_t>(r->width) * 4;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < r->height; ++y) png_read_row(r->png, pixels + stride * y, nullptr);
    }
    png_read_end(r->png, nullptr);
    return true;
}

void pngDestroy(PngReader* r) {
    if (r->png) png_destroy_read_struct(&r->png, r->info ? &r->info : nullptr, nullptr);
}

std::optional<Image> decodePng(Bytes bytes, std::string* error) {
    PngReader reader;
    reader.data = bytes.data();
    reader.size = bytes.size();

    std::optional<Image> result;
    if (pngReadHeader(&reader)) {
        try {
            Image image(reader.width, reader.height);
            if (pngReadPixels(&reader, image.pixels.data())) result = std::move(image);
        } catch (const std::bad_alloc&) {
            std::snprintf(reader.message, sizeof reader.message, "out of memory");
        }
    }
    pngDestroy(&reader);
    if (!result) setError(error, std::string("bad PNG: ") + reader.message);
    return result;
}

// ---- JPEG --------------------------------------------------------------------------------------

/// True when the JPEG's frame header says its data is arithmetic-coded (which can squeeze a flat
/// picture below any fixed number of bits a block). Walks the marker segments up to the frame.
bool jpegIsArithmeticCoded(Bytes b) {
    std::size_t i = 2;  // after SOI
    while (i + 3 < b.size()) {
        if (b[i] != 0xFF) return false;
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker >= 0xC9;  // SOF9-SOF15: arithmetic; SOF0-SOF7: Huffman
        if (marker == 0xDA || marker == 0xD9) return false;
        i += 2 + ((static_cast<std::size_t>(b[i + 2]) << 8) | b[i + 3]);
    }
    return false;
}

/// Huffman-coded JPEG data spends at least one bit on each 8 x 8 block of its largest component,
/// which covers at least a quarter of the picture (sampling factors go up to 4). A shorter file
/// claims a size it cannot hold, and is refused before the pixels are allocated.
bool jpegCanHold(Bytes b, int width, int height) {
    if (jpegIsArithmeticCoded(b)) return true;
    const std::size_t blocks = static_cast<std::size_t>(width / 8) * static_cast<std::size_t>(height / 8);
    return b.size() * 8 * 4 >= blocks;
}

std::optional<Image> decodeJpeg(Bytes bytes, std::string* error) {
    tjhandle handle = tjInitDecompress();
    if (!handle) {
        setError(error, "cannot start the JPEG decoder");
        return std::nullopt;
    }
    auto fail = [&](const char* what) {
        setError(error, std::string("bad JPEG: ") + what + ": " + tjGetErrorStr2(handle));
        tjDestroy(handle);
        return std::nullopt;
    };

    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace) != 0)
        return fail("header");
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        setError(error, "bad JPEG: unsupported size " + std::to_string(width) + " x " + std::to_string(height) +
                            " (at most " + std::to_string(kMaxPictureSide) + " a side)");
        tjDestroy(handle);
        return std::nullopt;
    }
    if (!jpegCanHold(bytes, width, height)) {
        setError(error, "bad JPEG: the file is too short for a " + std::to_string(width) + " x " +
                            std::to_string(height) + " picture");
        tjDestroy(handle);
        return std::nullopt;
    }
    std::optional<Image> image;
    try {
        image.emplace(width, height);
    } catch (const std::bad_alloc&) {
        setError(error, "bad JPEG: out of memory");
        tjDestroy(handle);
        return std::nullopt;
    }
    // Any complaint, warnings such as a premature end included, means a damaged picture: it is
    // shown as the placeholder rather than half grey.
    if (tjDecompress2(handle, data, size, image->pixels.data(), width, width * 4, height,
                      pixelOrder() == PixelOrder::Rgba ? TJPF_RGBA : TJPF_BGRA, 0) != 0)
        return fail("data");
    tjDestroy(handle);
    return image;
}

}  // namespace

// c' = (c * a + 127) / 255 is computed as (x + (x >> 8)) >> 8 with x = c * a + 128: the same value
// for every c and a, without a division. Pixels go in blocks of four with a fixed trip count and
// alpha scaled by 255 (which keeps it), so the compiler vectorises the block even at -O2.
void premultiplyAlpha(uint8_t* pixels, std::size_t pixelCount) {
    constexpr std::size_t kBlock = 4;
    auto scale = [](unsigned c, unsigned m) {
        const unsigned x = c * m + 128u;
        return static_cast<uint8_t>((x + (x >> 8)) >> 8);
    };
    std::size_t i = 0;
    for (; i + kBlock <= pixelCount; i += kBlock) {
        uint8_t* p = pixels + i * 4;
        uint16_t factor[kBlock * 4];
        for (std::size_t k = 0; k < kBlock; ++k) {
            factor[k * 4 + 0] = factor[k * 4 + 1] = factor[k * 4 + 2] = p[k * 4 + 3];
            factor[k * 4 + 3] = 255;
        }
        for (std::size_t j = 0; j < kBlock * 4; ++j) p[j] = scale(p[j], factor[j]);
    }
    for (; i < pixelCount; ++i) {
        uint8_t* p = pixels + i * 4;
        for (int c = 0; c < 3; ++c) p[c] = scale(p[c], p[3]);
    }
}

namespace {

std::optional<Image> decodeBytes(Bytes bytes, std::string* error) {
    std::optional<Image> image;
    if (isPng(bytes)) {
        image = decodePng(bytes, error);
        if (image) premultiplyAlpha(image->pixels.data(), image->pixels.size() / 4);
    } else if (isJpeg(bytes)) {
        image = decodeJpeg(bytes, error);  // opaque: nothing to premultiply
    } else {
        setError(error, bytes.empty() ? "empty file" : "not a PNG or JPEG file");
    }
    return image;
}

}  // namespace

std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes, std::string* error) {
    return decodeBytes(bytes, error);
}

std::optional<PictureSize> readPictureSize(const std::string& path, std::string* error) {
    std::string file;
    if (!readWholeFile(path, file, error, kMaxPictureFileBytes)) return std::nullopt;
    const Bytes bytes{reinterpret_cast<const uint8_t*>(file.data()), file.size()};
    PictureSize size;
    if (isPng(bytes)) {
        // The first chunk is IHDR: its length, its type, then the width and height, big-endian.
        auto word = [&](std::size_t at) {
            return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
                   static_cast<uint32_t>(bytes[at + 2]) << 8 | static_cast<uint32_t>(bytes[at + 3]);
        };
        if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
            setError(error, "bad PNG: no header");
            return std::nullopt;
        }
        const uint32_t w = word(16), h = word(20);
        size.width = w <= static_cast<uint32_t>(kMaxPictureSide) ? static_cast<int>(w) : -1;
        size.height = h <= static_cast<uint32_t>(kMaxPictureSide) ? static_cast<int>(h) : -1;
    } else if (isJpeg(bytes)) {
        tjhandle handle = tjInitDecompress();
        if (!handle) {
            setError(error, "cannot start the JPEG decoder");
            return std::nullopt;
        }
        int subsampling = 0, colorspace = 0;
        const int failed = tjDecompressHeader3(handle, const_cast<unsigned char*>(bytes.data()),
                                               static_cast<unsigned long>(bytes.size()), &size.width, &size.height,
                                               &subsampling, &colorspace);
        tjDestroy(handle);
        if (failed != 0) {
            setError(error, "bad JPEG: header");
            return std::nullopt;
        }
    } else {
        setError(error, bytes.empty() ? "empty file" : "not a PNG or JPEG file");
        return std::nullopt;
    }
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxPictureSide || size.height > kMaxPictureSide) {
        setError(error, "unsupported size (at most " + std::to_string(kMaxPictureSide) + " a side)");
        return std::nullopt;
    }
    return size;
}

std::optional<Image> decodeImageFile(const std::string& path, std::string* error) {
    std::string bytes;
    if (!readWholeFile(path, bytes, error, kMaxPictureFileBytes)) return std::nullopt;
    return decodeBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, error);
}

}  // namespace engine
