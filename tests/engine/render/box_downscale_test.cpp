// Block downscaling: each output pixel is the rounded mean of its block, per channel, for every
// factor and for sizes that leave a partial block at the edges (dropped).
#include "engine/render/box_downscale.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

namespace {

// Each case fills an image with noise, scales it down and compares every output byte with a mean
// summed directly from the source block. A separate test passes in an output image that already
// has another size.
struct DownscaleCase {
    const char* name;
    int width, height, factor;
};

// GoogleTest finds this through the type's namespace, so it must stay beside DownscaleCase for
// failures to show the name.
void PrintTo(const DownscaleCase& c, std::ostream* os) { *os << c.name; }

class BoxDownscaleTest : public ::testing::TestWithParam<DownscaleCase> {};

TEST_P(BoxDownscaleTest, EachPixelIsTheRoundedMeanOfItsBlock) {
    const DownscaleCase& c = GetParam();
    engine::Image in(c.width, c.height);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (uint8_t& v : in.pixels) v = static_cast<uint8_t>(random() & 0xff);
    engine::Image out;
    engine::downscaleByBlocks(in, c.factor, out);
    // Integer division drops partial blocks: 67 x 50 by 4 gives 16 x 12, and 3 x 3 by 4 gives an
    // empty image, for which the loops below do nothing.
    ASSERT_EQ(out.width, c.width / c.factor);
    ASSERT_EQ(out.height, c.height / c.factor);
    const unsigned area = static_cast<unsigned>(c.factor * c.factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int ch = 0; ch < 4; ++ch) {
                unsigned sum = 0;
                for (int dy = 0; dy < c.factor; ++dy)
                    for (int dx = 0; dx < c.factor; ++dx)
                        sum += in.row(y * c.factor + dy)[(x * c.factor + dx) * 4 + ch];
                // Adding half the area rounds halves up: with 16 pixels, a sum of 40 gives 48 / 16
                // = 3, and 39 gives 47 / 16 = 2.
                ASSERT_EQ(out.row(y)[x * 4 + ch], (sum + area / 2) / area) << "pixel " << x << "," << y << " channel " << ch;
            }
        }
    }
}

const DownscaleCase kCases[] = {
    {"Quarter", 64, 48, 4},
    {"QuarterWithPartialBlocks", 67, 50, 4},
    {"Half", 10, 6, 2},
    {"One", 5, 3, 1},
    {"SmallerThanABlock", 3, 3, 4},
};

INSTANTIATE_TEST_SUITE_P(Sizes, BoxDownscaleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DownscaleCase>& info) { return std::string(info.param.name); });

TEST(BoxDownscale, ReusesTheOutputForAnotherSize) {
    engine::Image out(100, 100);
    engine::Image in(8, 8);
    for (std::size_t i = 0; i < in.pixels.size(); ++i) in.pixels[i] = 200;
    engine::downscaleByBlocks(in, 4, out);
    ASSERT_EQ(out.width, 2);
    ASSERT_EQ(out.height, 2);
    // 2 x 2 pixels of 4 bytes: nothing of the 100 x 100 buffer may remain in the size.
    ASSERT_EQ(out.pixels.size(), 16u);
    for (uint8_t v : out.pixels) EXPECT_EQ(v, 200);
}

}  // namespace
