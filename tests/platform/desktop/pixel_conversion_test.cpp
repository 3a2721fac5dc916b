// The window's pixel conversion gives what SDL's own converter gives, for the formats it takes a
// shortcut for and for others, at odd widths and with rows padded on either side.
#include "platform/desktop/pixel_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(PixelConversionTest, EveryWindowFormatGetsWhatSdlsConverterGives) {
    const struct {
        const char* name;
        Uint32 format;
    } cases[] = {
        {"xrgb8888", SDL_PIXELFORMAT_RGB888},   {"argb8888", SDL_PIXELFORMAT_ARGB8888},
        {"rgba32", SDL_PIXELFORMAT_RGBA32},     {"bgr888", SDL_PIXELFORMAT_BGR888},
        {"rgb565", SDL_PIXELFORMAT_RGB565},     {"bgra32", SDL_PIXELFORMAT_BGRA32},
        {"rgb24", SDL_PIXELFORMAT_RGB24},
    };
    std::mt19937 random(2);
    const int width = 37, height = 5, fromPitch = width * 4 + 12;
    std::vector<uint8_t> from(static_cast<std::size_t>(fromPitch) * height);
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(random());
    for (const auto& c : cases) {
        const int toPitch = width * SDL_BYTESPERPIXEL(c.format) + 8;
        std::vector<uint8_t> got(static_cast<std::size_t>(toPitch) * height, 0xab), want = got;
        ASSERT_TRUE(platform::convertRgbaPixels(width, height, from.data(), fromPitch, c.format, got.data(), toPitch))
            << c.name << ": " << SDL_GetError();
        ASSERT_EQ(SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, from.data(), fromPitch, c.format,
                                    want.data(), toPitch),
                  0)
            << c.name;
        // Read back as RGBA (an X byte means nothing either way), and the padding left alone.
        std::vector<uint8_t> gotRgba(static_cast<std::size_t>(width) * height * 4), wantRgba = gotRgba;
        ASSERT_EQ(SDL_ConvertPixels(width, height, c.format, got.data(), toPitch, SDL_PIXELFORMAT_RGBA32,
                                    gotRgba.data(), width * 4),
                  0);
        ASSERT_EQ(SDL_ConvertPixels(width, height, c.format, want.data(), toPitch, SDL_PIXELFORMAT_RGBA32,
                                    wantRgba.data(), width * 4),
                  0);
        ASSERT_EQ(gotRgba, wantRgba) << c.name;
        for (int y = 0; y < height; ++y)
            for (int x = width * SDL_BYTESPERPIXEL(c.format); x < toPitch; ++x)
                ASSERT_EQ(got[static_cast<std::size_t>(y) * toPitch + x], 0xab) << c.name << " row " << y;
    }
}

}  // namespace
