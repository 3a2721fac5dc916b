// The window's pixel conversion gives what SDL's own converter gives, from frames in either pixel
// order, for the formats it takes a shortcut for (a copy or one swap) and for others, at odd
// widths and with rows padded on either side; and which window formats take which order as is.
#include "platform/desktop/pixel_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using engine::PixelOrder;

const struct {
    const char* name;
    Uint32 format;
    bool holdsBgra, holdsRgba;
} kFormats[] = {
    {"xrgb8888", SDL_PIXELFORMAT_RGB888, true, false},   {"argb8888", SDL_PIXELFORMAT_ARGB8888, true, false},
    {"rgba32", SDL_PIXELFORMAT_RGBA32, false, true},     {"bgr888", SDL_PIXELFORMAT_BGR888, false, true},
    {"rgb565", SDL_PIXELFORMAT_RGB565, false, false},    {"bgra32", SDL_PIXELFORMAT_BGRA32, true, false},
    {"rgb24", SDL_PIXELFORMAT_RGB24, false, false},      {"rgba8888", SDL_PIXELFORMAT_RGBA8888, false, false},
};

TEST(PixelConversionTest, EveryWindowFormatGetsWhatSdlsConverterGivesFromEitherOrder) {
    std::mt19937 random(2);
    const int width = 37, height = 5, fromPitch = width * 4 + 12;
    std::vector<uint8_t> from(static_cast<std::size_t>(fromPitch) * height);
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(random());
    for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
        const char* orderName = engine::pixelOrderName(order);
        for (const auto& c : kFormats) {
            const int toPitch = width * SDL_BYTESPERPIXEL(c.format) + 8;
            std::vector<uint8_t> got(static_cast<std::size_t>(toPitch) * height, 0xab), want = got;
            ASSERT_TRUE(platform::convertFramePixels(width, height, order, from.data(), fromPitch, c.format,
                                                     got.data(), toPitch))
                << c.name << " from " << orderName << ": " << SDL_GetError();
            ASSERT_EQ(SDL_ConvertPixels(width, height, platform::sdlFormatOf(order), from.data(), fromPitch, c.format,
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
            ASSERT_EQ(gotRgba, wantRgba) << c.name << " from " << orderName;
            for (int y = 0; y < height; ++y)
                for (int x = width * SDL_BYTESPERPIXEL(c.format); x < toPitch; ++x)
                    ASSERT_EQ(got[static_cast<std::size_t>(y) * toPitch + x], 0xab)
                        << c.name << " from " << orderName << " row " << y;
        }
    }
}

TEST(PixelConversionTest, XrgbAndArgbWindowsTakeBgraAsItIsAndOthersKeepRgba) {
    for (const auto& c : kFormats) {
        EXPECT_EQ(platform::holdsOrderAsIs(c.format, PixelOrder::Bgra), c.holdsBgra) << c.name;
        EXPECT_EQ(platform::holdsOrderAsIs(c.format, PixelOrder::Rgba), c.holdsRgba) << c.name;
        EXPECT_EQ(platform::pixelOrderFor(c.format), c.holdsBgra ? PixelOrder::Bgra : PixelOrder::Rgba) << c.name;
    }
    // The frame's own layout in SDL's names.
    EXPECT_TRUE(platform::holdsOrderAsIs(platform::sdlFormatOf(PixelOrder::Bgra), PixelOrder::Bgra));
    EXPECT_TRUE(platform::holdsOrderAsIs(platform::sdlFormatOf(PixelOrder::Rgba), PixelOrder::Rgba));
}

}  // namespace
