// The desktop window's size: the device size, scaled down only when the screen is too small.
#include <gtest/gtest.h>

#include "platform/desktop/window_fit.h"

namespace {

TEST(WindowFitTest, scalesDownOnlyWhenTheDeviceDoesNotFit) {
    struct Case {
        platform::WindowSize device, screen, expected;
    };
    const Case cases[] = {
        {{768, 1024}, {1920, 1000}, {714, 952}},    // 1000 - 48 = 952 rows of room
        {{768, 1024}, {1280, 1200}, {768, 1024}},   // fits: unchanged
        {{640, 1136}, {0, 0}, {640, 1136}},         // screen unknown
        {{1136, 640}, {1024, 768}, {1008, 568}},    // width-bound
        {{1536, 2048}, {1280, 1200}, {864, 1152}},  // height-bound
    };
    for (const Case& c : cases) {
        const auto got = platform::fitWindowToScreen(c.device, c.screen);
        EXPECT_EQ(got.width, c.expected.width) << c.device.width << "x" << c.device.height;
        EXPECT_EQ(got.height, c.expected.height) << c.device.width << "x" << c.device.height;
    }
}

}  // namespace
