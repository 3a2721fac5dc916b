// Scaling by parts: a picture's scale kept up to date by rescaling only the damaged box after each
// change equals scaling the whole picture again, pixel for pixel, for scales down, up, and with
// the two axes rounded apart (letterboxed windows); and the damaged box stays near the change.
#include "engine/render/image_scaler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct ScaleCase {
    const char* name;
    int sourceWidth, sourceHeight;
    int width, height;
};

std::string describe(const ScaleCase& c) {
    return std::string(c.name) + " " + std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + "->" +
           std::to_string(c.width) + "x" + std::to_string(c.height);
}

void paintRandom(engine::Image& image, engine::PixelBox box, std::mt19937& random) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            uint8_t* p = image.row(y) + x * 4;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random());
            p[3] = 255;
        }
    }
}

/// Pastes `part` (box-sized) into `into` at the box's corner.
void paste(const engine::Image& part, engine::PixelBox box, engine::Image& into) {
    for (int y = 0; y < part.height; ++y)
        std::copy_n(part.row(y), part.width * 4, into.row(box.top + y) + box.left * 4);
}

/// The first pixel where two same-sized pictures differ, or "".
std::string firstDifference(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 4; ++c)
                if (a.row(y)[x * 4 + c] != b.row(y)[x * 4 + c])
                    return "at " + std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(c);
    return "";
}

const ScaleCase kCases[] = {
    {"halved", 64, 96, 32, 48},
    {"fittedDown", 60, 80, 37, 49},  // rounded apart: the axes' factors differ
    {"slightlyDown", 77, 103, 70, 94},
    {"scaledUp", 40, 60, 97, 146},
    {"unscaled", 30, 40, 30, 40},
    {"farDown", 120, 160, 23, 31},
};

TEST(ImageScalerTest, ScalingTheDamagedBoxAloneEqualsScalingTheWholePicture) {
    for (const ScaleCase& c : kCases) {
        std::mt19937 random(7);
        engine::Image source(c.sourceWidth, c.sourceHeight);
        paintRandom(source, {0, 0, c.sourceWidth, c.sourceHeight}, random);
        engine::Image held;
        engine::scaleBox(source, c.width, c.height, {0, 0, c.width, c.height}, held);
        ASSERT_EQ(held.width, c.width) << describe(c);
        ASSERT_EQ(held.height, c.height) << describe(c);
        engine::Image part, whole;
        for (int round = 0; round < 60; ++round) {
            // Boxes of one pixel up to a third of the picture, edges and corners included.
            const int w = 1 + static_cast<int>(random() % (c.sourceWidth / 3)),
                      h = 1 + static_cast<int>(random() % (c.sourceHeight / 3));
            const int x = static_cast<int>(random() % (c.sourceWidth - w + 1)),
                      y = static_cast<int>(random() % (c.sourceHeight - h + 1));
            const engine::PixelBox changed{x, y, x + w, y + h};
            paintRandom(source, changed, random);
            const engine::PixelBox damage = engine::scaledDamage(source, c.width, c.height, changed);
            engine::scaleBox(source, c.width, c.height, damage, part);
            paste(part, damage, held);
            engine::scaleBox(source, c.width, c.height, {0, 0, c.width, c.height}, whole);
            const std::string diff = firstDifference(held, whole);
            ASSERT_EQ(diff, "") << describe(c) << ", round " << round << ", changed " << x << "," << y << " " << w
                                << "x" << h;
        }
    }
}

TEST(ImageScalerTest, TheDamagedBoxStaysNearTheChange) {
    for (const ScaleCase& c : kCases) {
        engine::Image source(c.sourceWidth, c.sourceHeight);
        const double fx = static_cast<double>(c.width) / c.sourceWidth,
                     fy = static_cast<double>(c.height) / c.sourceHeight;
        const engine::PixelBox changed{c.sourceWidth / 2, c.sourceHeight / 2, c.sourceWidth / 2 + 1,
                                       c.sourceHeight / 2 + 1};
        const engine::PixelBox damage = engine::scaledDamage(source, c.width, c.height, changed);
        // The change's own place, plus the filter's reach and a pixel of rounding on each side.
        EXPECT_LE(damage.left, static_cast<int>(changed.left * fx)) << describe(c);
        EXPECT_GE(damage.right, static_cast<int>(changed.right * fx)) << describe(c);
        EXPECT_GE(damage.left, static_cast<int>(changed.left * fx) - 4) << describe(c);
        EXPECT_LE(damage.right, static_cast<int>(changed.right * fx) + 4 + static_cast<int>(fx)) << describe(c);
        EXPECT_GE(damage.top, static_cast<int>(changed.top * fy) - 4) << describe(c);
        EXPECT_LE(damage.bottom, static_cast<int>(changed.bottom * fy) + 4 + static_cast<int>(fy)) << describe(c);
        EXPECT_TRUE(engine::scaledDamage(source, c.width, c.height, {}).empty()) << describe(c);
        const engine::PixelBox all =
            engine::scaledDamage(source, c.width, c.height, {0, 0, c.sourceWidth, c.sourceHeight});
        EXPECT_EQ(all.left, 0) << describe(c);
        EXPECT_EQ(all.top, 0) << describe(c);
        EXPECT_EQ(all.right, c.width) << describe(c);
        EXPECT_EQ(all.bottom, c.height) << describe(c);
    }
}

TEST(ImageScalerTest, ABoxIsTheSamePartOfTheWholeScaleAndBlendsNeighbours) {
    // Left half black, right half white: halved, the pixel over the edge is a blend.
    engine::Image source(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c) source.row(y)[x * 4 + c] = (x >= 4 || c == 3) ? 255 : 0;
    engine::Image whole, part;
    engine::scaleBox(source, 3, 2, {0, 0, 3, 2}, whole);
    EXPECT_EQ(whole.row(0)[0], 0);
    EXPECT_EQ(whole.row(0)[2 * 4], 255);
    const int middle = whole.row(0)[4];
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 255);
    engine::scaleBox(source, 3, 2, {1, 1, 3, 2}, part);
    ASSERT_EQ(part.width, 2);
    ASSERT_EQ(part.height, 1);
    EXPECT_EQ(part.row(0)[0], whole.row(1)[4]);
    EXPECT_EQ(part.row(0)[4], whole.row(1)[8]);
}

}  // namespace
