// The desktop window's presenting, in SDL's dummy video driver: a frame shown in a window of
// another shape is scaled to fit, centred between black bars, upright, and read back as shown; a
// frame shown with a changed box draws and presents that box only (see desktop_partial_present_test
// for sequences of them).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/desktop_window.h"

namespace {

constexpr uint8_t kQuadrant[4][3] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}};

/// A frame whose four quadrants have four colours (top left, top right, bottom left, bottom right).
engine::Image quadrantFrame(platform::WindowSize device) {
    engine::Image frame(device.width, device.height);
    for (int y = 0; y < device.height; ++y) {
        for (int x = 0; x < device.width; ++x) {
            const uint8_t* c = kQuadrant[(y >= device.height / 2 ? 2 : 0) + (x >= device.width / 2 ? 1 : 0)];
            uint8_t* p = frame.row(y) + x * 4;
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    }
    return frame;
}

std::string colourAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * 4;
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

std::string quadrant(int i) {
    return std::to_string(kQuadrant[i][0]) + "," + std::to_string(kQuadrant[i][1]) + "," + std::to_string(kQuadrant[i][2]);
}

class WindowPresentTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(WindowPresentTest, theFrameIsScaledUprightBetweenBlackBars) {
    const platform::WindowSize device{40, 80};
    const struct {
        platform::WindowSize window;
        platform::FramePlacement frame;  // where the frame must show
    } cases[] = {
        {{100, 100}, {25, 0, 50, 100}},  // bars left and right
        {{60, 300}, {0, 90, 60, 120}},   // bars above and below
        {{40, 80}, {0, 0, 40, 80}},      // the device size
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.window.width) + "x" + std::to_string(c.window.height);
        auto window = platform::DesktopWindow::open("present", c.window, device);
        ASSERT_TRUE(window) << name;
        window->show(quadrantFrame(device));
        for (int again = 0; again < 2; ++again) {
            const engine::Image shot = window->readBack();
            ASSERT_EQ(shot.width, c.window.width) << name;
            ASSERT_EQ(shot.height, c.window.height) << name;
            const auto& f = c.frame;
            // A few pixels in from each quadrant's outer corner, clear of the scaler's blending.
            EXPECT_EQ(colourAt(shot, f.x + 2, f.y + 2), quadrant(0)) << name;
            EXPECT_EQ(colourAt(shot, f.x + f.width - 3, f.y + 2), quadrant(1)) << name;
            EXPECT_EQ(colourAt(shot, f.x + 2, f.y + f.height - 3), quadrant(2)) << name;
            EXPECT_EQ(colourAt(shot, f.x + f.width - 3, f.y + f.height - 3), quadrant(3)) << name;
            if (f.x > 0) {
                EXPECT_EQ(colourAt(shot, f.x - 1, c.window.height / 2), "0,0,0") << name;
                EXPECT_EQ(colourAt(shot, f.x + f.width, c.window.height / 2), "0,0,0") << name;
            }
            if (f.y > 0) {
                EXPECT_EQ(colourAt(shot, c.window.width / 2, f.y - 1), "0,0,0") << name;
                EXPECT_EQ(colourAt(shot, c.window.width / 2, f.y + f.height), "0,0,0") << name;
            }
            // After a present the window still shows the frame as it was.
            window->present();
        }
    }
}

TEST_F(WindowPresentTest, onlyTheChangedBoxIsUploaded) {
    const platform::WindowSize device{40, 80};
    auto window = platform::DesktopWindow::open("present", device, device);
    ASSERT_TRUE(window);
    window->show(quadrantFrame(device));
    engine::Image white(device.width, device.height);
    std::fill(white.pixels.begin(), white.pixels.end(), uint8_t{255});
    window->present();
    window->show(white, {5, 50, 15, 60});
    window->present();
    ASSERT_EQ(window->presented().size(), 1u);
    EXPECT_EQ(window->presented()[0].x, 5);
    EXPECT_EQ(window->presented()[0].y, 50);
    EXPECT_EQ(window->presented()[0].w, 10) << "only the changed box is put on screen";
    EXPECT_EQ(window->presented()[0].h, 10);
    const engine::Image shot = window->readBack();
    ASSERT_EQ(shot.width, device.width);
    EXPECT_EQ(colourAt(shot, 5, 50), "255,255,255");
    EXPECT_EQ(colourAt(shot, 14, 59), "255,255,255");
    EXPECT_EQ(colourAt(shot, 4, 50), quadrant(2)) << "left of the box the old frame stays";
    EXPECT_EQ(colourAt(shot, 5, 60), quadrant(2)) << "below the box the old frame stays";
    EXPECT_EQ(colourAt(shot, 30, 10), quadrant(1));
    window->show(white, engine::PixelBox{});
    EXPECT_EQ(colourAt(window->readBack(), 30, 10), quadrant(1)) << "an empty box uploads nothing";
}

}  // namespace
