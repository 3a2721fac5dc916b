// APNG assembly: frames read back by an independent reader (its own chunk walk, libpng for each
// frame) land where their fcTL says, with their delays, in a valid chunk sequence; malformed
// frame lists are refused.
#include "engine/render/apng_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/png_deflate_encoder.h"
#include "tests/support/apng_reader.h"

namespace {

// Test frames are built by the path a caller would use: a solid opaque image is compressed to
// scanline data, wrapped with its position and delay, and handed to assembleApng with the canvas
// size. The result is then read back by the test reader, which gives the canvas after each frame,
// or by libpng's simple API. Flat colours make one pixel enough to tell which frame covers a spot.
engine::Image solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    engine::Image image(w, h);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r, image.pixels[i + 1] = g, image.pixels[i + 2] = b, image.pixels[i + 3] = 255;
    }
    return image;
}

engine::ApngFrame frameOf(const engine::Image& image, int x, int y, uint32_t delayMs) {
    std::vector<uint8_t> packed;
    const std::size_t n = engine::compressPngScanlines(image, packed);
    // The buffer may be longer than the data written to it, so it is cut to the returned length
    // before it becomes the frame's data.
    packed.resize(n);
    return engine::ApngFrame{x, y, image.width, image.height, delayMs, packed};
}

TEST(ApngWriter, FramesReadBackWhereAndForHowLongTheySay) {
    const std::vector<engine::ApngFrame> frames = {
        frameOf(solid(8, 6, 10, 20, 30), 0, 0, 500),
        frameOf(solid(3, 2, 200, 0, 0), 4, 1, 1000),
        frameOf(solid(1, 1, 0, 255, 0), 7, 5, 70000),  // longer than 16-bit milliseconds
    };
    const auto bytes = engine::assembleApng(8, 6, frames, 0);
    ASSERT_TRUE(bytes);
    const testsupport::ApngRead read = testsupport::readApng(*bytes);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.width, 8);
    EXPECT_EQ(read.height, 6);
    EXPECT_EQ(read.plays, 0);
    ASSERT_EQ(read.frames.size(), 3u);
    EXPECT_DOUBLE_EQ(read.frames[0].delaySeconds(), 0.5);
    EXPECT_DOUBLE_EQ(read.frames[1].delaySeconds(), 1.0);
    // An fcTL delay is a fraction of two 16-bit numbers, so 70000/1000 does not fit, but 7000/100
    // does. Comparing seconds accepts any fraction of equal value.
    EXPECT_DOUBLE_EQ(read.frames[2].delaySeconds(), 70.0);
    for (const auto& f : read.frames) {
        EXPECT_EQ(f.dispose, 0);
        EXPECT_EQ(f.blend, 0);
    }
    // After the second frame: red in its box, the first frame's colour around it.
    const auto& canvas = read.frames[1].canvas;
    // Reads the red byte only, with the canvas width of 8 built in: (4, 1) is byte (1 * 8 + 4) * 4
    // = 48.
    auto px = [&](const std::vector<uint8_t>& c, int x, int y) { return c[(y * 8 + x) * 4]; };
    EXPECT_EQ(px(canvas, 4, 1), 200);
    EXPECT_EQ(px(canvas, 6, 2), 200);
    // The second frame covers x 4..6 and y 1..2, so this pixel is just left of it and the next
    // just below.
    EXPECT_EQ(px(canvas, 3, 1), 10);
    EXPECT_EQ(px(canvas, 4, 3), 10);
    // The added 1 picks green, the third frame's only colour.
    EXPECT_EQ(read.frames[2].canvas[(5 * 8 + 7) * 4 + 1], 255);
    EXPECT_EQ(read.frames[2].canvas[(1 * 8 + 4) * 4], 200);  // earlier frames stay (dispose none)
}

TEST(ApngWriter, APlainReaderSeesTheFirstFrame) {
    const std::vector<engine::ApngFrame> frames = {frameOf(solid(4, 4, 1, 2, 3), 0, 0, 100),
                                                   frameOf(solid(2, 2, 9, 9, 9), 0, 0, 100)};
    const auto bytes = engine::assembleApng(4, 4, frames);
    ASSERT_TRUE(bytes);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes->data(), bytes->size()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    // Both frames cover the top-left pixel, so a 9 here would mean the second was drawn. The next
    // check takes blue from the last pixel, which only the first frame reaches.
    EXPECT_EQ(rgba[0], 1);
    EXPECT_EQ(rgba[(3 * 4 + 3) * 4 + 2], 3);
}

struct BadFrames {
    const char* name;
    std::vector<engine::ApngFrame> frames;
};

TEST(ApngWriter, RefusesFrameListsItCannotWrite) {
    // A valid first frame, so that the lists starting with it can fail only through their second:
    // at x 3 and 2 wide, it ends at 5 on a canvas of 4.
    const engine::ApngFrame whole = frameOf(solid(4, 4, 1, 1, 1), 0, 0, 100);
    const BadFrames cases[] = {
        {"no frames", {}},
        {"first frame not the whole canvas", {frameOf(solid(2, 4, 1, 1, 1), 0, 0, 100)}},
        {"first frame moved", {frameOf(solid(4, 4, 1, 1, 1), 1, 0, 100)}},
        {"frame past the right edge", {whole, frameOf(solid(2, 2, 1, 1, 1), 3, 0, 100)}},
        {"frame past the bottom", {whole, frameOf(solid(2, 2, 1, 1, 1), 0, 3, 100)}},
        {"frame without data", {whole, engine::ApngFrame{0, 0, 1, 1, 100, {}}}},
    };
    for (const BadFrames& c : cases) EXPECT_FALSE(engine::assembleApng(4, 4, c.frames)) << c.name;
}

}  // namespace
