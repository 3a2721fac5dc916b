// Where the game's frame sits in the desktop window, and which device point lies under a window
// point: scaled, letterboxed on either side, and kept on the frame's edge beyond it.
#include <gtest/gtest.h>

#include "platform/desktop/frame_placement.h"

namespace {

TEST(FramePlacementTest, theFrameFillsTheWindowsFittingSideAndIsCentredOnTheOther) {
    struct Case {
        platform::WindowSize window, device;
        platform::FramePlacement expected;
        bool coversTheWindow;  // no bars: nothing of the window is left to clear
    };
    const Case cases[] = {
        {{768, 1024}, {768, 1024}, {0, 0, 768, 1024}, true},        // the device size
        {{864, 1152}, {1536, 2048}, {0, 0, 864, 1152}, true},       // scaled down, same shape
        {{1100, 1152}, {1536, 2048}, {118, 0, 864, 1152}, false},   // bars left and right
        {{864, 1500}, {1536, 2048}, {0, 174, 864, 1152}, false},    // bars above and below
        {{1136, 640}, {640, 1136}, {387, 0, 361, 640}, false},      // a tall phone in a wide window
        {{865, 1152}, {1536, 2048}, {0, 0, 864, 1152}, false},      // one column of bar
        {{0, 0}, {768, 1024}, {0, 0, 0, 0}, true},                  // a window of no size shows nothing
    };
    for (const Case& c : cases) {
        const auto got = platform::placeFrame(c.window, c.device);
        EXPECT_EQ(got.x, c.expected.x) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(got.y, c.expected.y) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(got.width, c.expected.width) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(got.height, c.expected.height) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(got.covers(c.window), c.coversTheWindow) << c.window.width << "x" << c.window.height;
    }
}

TEST(FramePlacementTest, windowPointsMapToTheDevicePointsDrawnUnderThem) {
    const platform::WindowSize device{1536, 2048};
    // Bars above and below: 1 window pixel is 1536 / 864 device pixels; the frame starts at row 174.
    const auto frame = platform::placeFrame({864, 1500}, device);
    const struct {
        engine::Vec2 window, device;
    } cases[] = {
        {{0, 174}, {0, 0}},                  // the frame's top-left corner
        {{432, 750}, {768, 1024}},           // the window's centre is the device's
        {{864, 1326}, {1536, 2048}},         // the bottom-right corner
        {{216, 462}, {384, 512}},            // a quarter across, a quarter down
        {{100, 20}, {100 * 1536 / 864.0f, 0}},     // on the top bar: the frame's top edge
        {{-40, 1450}, {0, 2048}},            // beyond the window: the nearest corner
    };
    for (const auto& c : cases) {
        const engine::Vec2 got = platform::windowToDevice(c.window, frame, device);
        EXPECT_NEAR(got.x, c.device.x, 0.01) << c.window.x << ", " << c.window.y;
        EXPECT_NEAR(got.y, c.device.y, 0.01) << c.window.x << ", " << c.window.y;
    }
    EXPECT_TRUE(frame.contains({0, 174}));
    EXPECT_FALSE(frame.contains({0, 173}));
    EXPECT_FALSE(frame.contains({0, 1326}));
}

}  // namespace
