// The fast PNG encoder, read back by libpng: every kind of picture decodes to exactly what
// libpng's own encoding of it decodes to (opaque ones to their very pixels), the header says what
// the picture is, and pictures it cannot encode are refused.
#include "engine/render/png_deflate_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>
#include <string>

#include "engine/render/image_codec.h"
#include "engine/render/png_writer.h"
#include "tests/engine/render/render_test_support.h"

namespace {

// Pushes small synthetic pictures through encodePngFast and reads the bytes back, once as a bare
// header with libpng and once as pixels with decodeImage. encodePng's output for the same picture,
// decoded the same way, serves as the reference. The pictures are four bytes a pixel with colour
// already multiplied by alpha, and the fixed seeds make each run see the same noise.
engine::Image randomImage(int w, int h, unsigned seed, bool opaque) {
    std::mt19937 random(seed);
    engine::Image image(w, h);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const int a = opaque ? 255 : static_cast<int>(random() % 256);
        // Colour may not exceed alpha in a premultiplied pixel, so the remainder is taken by a +
        // 1: an alpha of 128 allows 0 to 128. A clear pixel gets zero colour.
        for (int c = 0; c < 3; ++c) image.pixels[i + c] = static_cast<uint8_t>(a ? random() % (a + 1) : 0);
        image.pixels[i + 3] = static_cast<uint8_t>(a);
    }
    return image;
}

engine::Image gradient(int w, int h) {
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.row(y) + x * 4;
            // The ramp ends at 255 in the last column: for w = 768, x = 767 gives 767 * 255 / 767.
            // The max keeps a picture one pixel wide from dividing by zero.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(w - 1, 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(h - 1, 1));
            p[2] = 40;
            p[3] = 255;
        }
    return image;
}

struct Case {
    const char* name;
    engine::Image image;
    // Set only where alpha is 255 throughout, as then no colour is rounded on the way to straight
    // alpha and back.
    bool opaque;
};

/// Width, height and format flags from the PNG's header, as libpng reads it.
struct Header {
    png_uint_32 width = 0, height = 0;
    png_uint_32 colour = 0;
};

Header readHeader(const std::vector<uint8_t>& png) {
    Header h;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads the header without decoding pixels, so the image must be freed by hand. If libpng
    // rejects the data, the zeros in h make the size checks fail.
    if (png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        h.width = image.width;
        h.height = image.height;
        h.colour = image.format;
        png_image_free(&image);
    }
    return h;
}

TEST(PngDeflateEncoder, DecodesByLibpngToWhatLibpngsOwnEncodingDecodesTo) {
    Case cases[] = {
        {"one pixel", rendertest::solidImage(1, 1, {10, 20, 30, 255}), true},
        {"transparent", rendertest::solidImage(7, 3, {0, 0, 0, 0}), false},
        {"translucent noise, odd width", randomImage(33, 17, 1, false), false},
        {"opaque noise", randomImage(64, 40, 2, true), true},
        {"gradient frame", gradient(768, 1024), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fast = engine::encodePngFast(c.image);
        const auto reference = engine::encodePng(c.image);
        ASSERT_TRUE(fast && reference);
        const Header h = readHeader(*fast);
        EXPECT_EQ(h.width, static_cast<png_uint_32>(c.image.width));
        EXPECT_EQ(h.height, static_cast<png_uint_32>(c.image.height));
        EXPECT_TRUE(h.colour & PNG_FORMAT_FLAG_ALPHA);
        std::string error;
        const auto decoded = engine::decodeImage(*fast, &error);
        ASSERT_TRUE(decoded) << error;
        const auto expected = engine::decodeImage(*reference);
        ASSERT_TRUE(expected);
        EXPECT_EQ(decoded->width, c.image.width);
        EXPECT_EQ(decoded->height, c.image.height);
        // Translucent colours may come back rounded, so the comparison is with the reference's
        // decoding and not with the source pixels.
        EXPECT_TRUE(decoded->pixels == expected->pixels);
        if (c.opaque) {
            EXPECT_TRUE(decoded->pixels == c.image.pixels);
        }
    }
}

TEST(PngDeflateEncoder, ACorruptedByteIsCaughtByTheReader) {
    auto png = engine::encodePngFast(randomImage(16, 16, 3, false));
    ASSERT_TRUE(png);
    (*png)[png->size() / 2] ^= 0x5a;  // inside the compressed data: the chunk's CRC no longer holds
    EXPECT_FALSE(engine::decodeImage(*png));
}

TEST(PngDeflateEncoder, RefusesEmptyAndMismatchedImages) {
    EXPECT_FALSE(engine::encodePngFast(engine::Image()));
    engine::Image broken(4, 4);
    // A 4 x 4 picture needs 64 bytes; ten contradict its stated size.
    broken.pixels.resize(10);
    EXPECT_FALSE(engine::encodePngFast(broken));
}

}  // namespace
