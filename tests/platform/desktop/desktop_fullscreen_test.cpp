// Full screen on the desktop: F11 and Alt+Enter ask for it (and nothing else does), a real window
// in SDL's dummy video driver goes full screen at the display's size and back to its former size,
// the frame shows letterboxed in it, and presses land on the exact device points drawn under
// them while a press on a bar touches nothing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/desktop/desktop_input.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/overlay_message_box.h"
#include "tests/platform/desktop/desktop_input_support.h"

namespace {

using desktoptest::GameTouch;
using desktoptest::WindowView;
using engine::TouchPhase;

// Drives the input with key events alone, without opening an SDL window, so what is checked is how
// a key press is sorted between the full screen switch and the message on screen.
class FullscreenKeysTest : public platform_test::CleanEngineTest {
protected:
    void SetUp() override {
        CleanEngineTest::SetUp();
        overlays = std::make_unique<platform::ModalOverlays>(box, device);
        input = std::make_unique<platform::DesktopInput>(device, *overlays);
        // The window is given the device's own size under id 0; no real window stands behind it.
        input->setWindow(0, device);
    }

    const platform::WindowSize device{768, 1024};
    platform::OverlayMessageBox box;
    // Built from the box above and handed to the input below, so the reverse order of destruction
    // takes the input down first and the box last.
    std::unique_ptr<platform::ModalOverlays> overlays;
    std::unique_ptr<platform::DesktopInput> input;
};

// Each row sends one key press while a message is up, then checks both results: whether a switch
// was asked for and whether the message was answered. No row expects both, so Alt+Enter must not
// also count as the Enter that closes a message.
TEST_F(FullscreenKeysTest, f11AndAltEnterSwitchAndLeaveAMessageAlone) {
    const struct {
        const char* name;
        SDL_Keycode key;
        Uint16 mod;
        bool repeat;
        // Both are false for a key that does neither, such as Alt alone or F11 repeating while it
        // is held.
        bool switches, answersMessage;
    } cases[] = {
        {"f11", SDLK_F11, KMOD_NONE, false, true, false},
        {"f11WithShift", SDLK_F11, KMOD_LSHIFT, false, true, false},
        {"leftAltEnter", SDLK_RETURN, KMOD_LALT, false, true, false},
        {"rightAltEnter", SDLK_RETURN, KMOD_RALT, false, true, false},
        {"altKeypadEnter", SDLK_KP_ENTER, KMOD_LALT, false, true, false},
        {"plainEnterAnswersTheMessage", SDLK_RETURN, KMOD_NONE, false, false, true},
        {"ctrlEnterIsEnter", SDLK_RETURN, KMOD_LCTRL, false, false, true},
        {"escapeClosesTheMessage", SDLK_ESCAPE, KMOD_NONE, false, false, true},
        {"altAlone", SDLK_LALT, KMOD_LALT, false, false, false},
        {"heldF11Repeating", SDLK_F11, KMOD_NONE, true, false, false},
        {"f10", SDLK_F10, KMOD_NONE, false, false, false},
    };
    for (const auto& c : cases) {
        // Shown again for every row, because an earlier row may have closed it and the loop's end
        // dismisses whatever is left.
        box.show("Title", "Text");
        input->handle(desktoptest::keyDown(c.key, c.repeat, c.mod), 0.0);
        EXPECT_EQ(input->takeFullscreenToggle(), c.switches) << c.name;
        // Taking the request clears it, so one press can't switch the window again on the next
        // frame.
        EXPECT_FALSE(input->takeFullscreenToggle()) << c.name << ": taken once";
        EXPECT_EQ(!overlays->messageShowing(), c.answersMessage) << c.name;
        while (box.hasMessage()) box.dismiss();
    }
    // Covers all the rows together: even Escape only closed the message and did not ask to quit.
    EXPECT_FALSE(input->quitRequested());
}

// Presses between two takes cancel in pairs: one or three leave a switch waiting, two or four
// leave none. Taking at the end of each round also clears the request, so the next round starts
// from nothing.
TEST_F(FullscreenKeysTest, twoPressesBeforeTheFrameAskForNoSwitch) {
    for (int presses = 1; presses <= 4; ++presses) {
        for (int i = 0; i < presses; ++i) input->handle(desktoptest::keyDown(SDLK_F11), 0.0);
        EXPECT_EQ(input->takeFullscreenToggle(), presses % 2 == 1) << presses << " presses";
    }
}

/// A window in the dummy video driver, whose display is 1024 x 768: a portrait frame full screen
/// there has bars left and right.
class FullscreenWindowTest : public platform_test::CleanEngineTest {
protected:
    void SetUp() override {
        CleanEngineTest::SetUp();
        // SDL reads this variable when its video part starts, so it has to be set before SDL_Init.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Rect bounds{};
        ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0) << SDL_GetError();
        // The size is asked of the driver instead of being written into the tests, which then
        // compare against whatever display they got.
        screen = {bounds.w, bounds.h};
        window = platform::DesktopWindow::open("fullscreen", windowed, device);
        ASSERT_TRUE(window);
        overlays = std::make_unique<platform::ModalOverlays>(box, device);
        input = std::make_unique<platform::DesktopInput>(device, *overlays);
        // The input needs the real window's id and size here, since the mouse events below carry
        // that id and their positions are in window pixels.
        input->setWindow(window->id(), window->size());
        game = std::make_unique<desktoptest::GameProbe>();
    }
    // The window has to go before SDL_Quit, which shuts down the video system it belongs to.
    void TearDown() override {
        game.reset();
        input.reset();
        window.reset();
        SDL_Quit();
        CleanEngineTest::TearDown();
    }
    /// Switches as the front end does, then hands SDL's own window events to the input.
    void switchFullscreen() {
        ASSERT_TRUE(window->setFullscreen(!window->fullscreen()));
        // The new size is passed on before the queued events are handled, so they meet a placement
        // that already fits the switched window.
        input->setWindow(window->id(), window->size());
        SDL_Event e;
        while (SDL_PollEvent(&e)) input->handle(e, 0.0);
    }
    // Stamps the made-up event with the open window's id, as SDL does for a real press in that
    // window.
    SDL_Event mouse(bool down, int x, int y) {
        SDL_Event e = desktoptest::mouseButton(down, x, y);
        e.button.windowID = window->id();
        return e;
    }

    // The device is 3:4 and so is the 300 x 400 window, so the frame fills it without bars. On a
    // 1024 x 768 screen the height limits the scale to 768 / 800 = 0.96; the frame becomes 576 x
    // 768 with a bar of 224 pixels on each side.
    const platform::WindowSize device{600, 800};
    const platform::WindowSize windowed{300, 400};
    platform::WindowSize screen;
    platform::OverlayMessageBox box;
    std::unique_ptr<platform::DesktopWindow> window;
    std::unique_ptr<platform::ModalOverlays> overlays;
    std::unique_ptr<platform::DesktopInput> input;
    std::unique_ptr<desktoptest::GameProbe> game;
};

TEST_F(FullscreenWindowTest, theWindowFillsTheScreenAndComesBackToItsSize) {
    ASSERT_FALSE(window->fullscreen());
    switchFullscreen();
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(window->size().width, screen.width);
    EXPECT_EQ(window->size().height, screen.height);
    // While full screen, the window still remembers the size it will return to.
    EXPECT_EQ(window->windowedSize().width, windowed.width);
    EXPECT_EQ(window->windowedSize().height, windowed.height);
    // Compares the two shapes by cross-multiplying, which avoids division and rounding: 576 * 800
    // and 768 * 600 are both 460800.
    EXPECT_EQ(input->translator().placement().width * device.height,
              input->translator().placement().height * device.width)
        << "the frame keeps its shape";

    switchFullscreen();
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->size().width, windowed.width);
    EXPECT_EQ(window->size().height, windowed.height);
    // Back in the 3:4 window the frame takes the whole width again.
    EXPECT_EQ(input->translator().placement().width, windowed.width);
}

TEST_F(FullscreenWindowTest, theFrameShowsLetterboxedBetweenBlackBars) {
    switchFullscreen();
    engine::Image frame(device.width, device.height);
    // Four bytes to a pixel: red becomes 200 and alpha opaque, so a red value of 0 in the shot can
    // only be a bar.
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        frame.pixels[i] = 200;
        frame.pixels[i + 3] = 255;
    }
    window->show(frame);
    const engine::Image shot = window->readBack();
    ASSERT_EQ(shot.width, screen.width);
    ASSERT_EQ(shot.height, screen.height);
    const WindowView view{device, screen};
    // The frame's edges in window pixels, 224 and 800 on a 1024 x 768 screen.
    const int left = view.windowX(0), right = view.windowX(device.width);
    ASSERT_GT(left, 1) << "a portrait frame on a landscape screen has bars";
    // Red is the first of a pixel's four bytes, hence x * 4 into the row.
    auto red = [&](int x, int y) { return shot.row(y)[x * 4]; };
    // Samples the middle of each bar, x = 112 and x = 912 on that screen, well away from any
    // blending at the frame's edge.
    EXPECT_EQ(red(left / 2, screen.height / 2), 0) << "left bar";
    EXPECT_EQ(red((right + screen.width) / 2, screen.height / 2), 0) << "right bar";
    // Two rows in from the top, and below two rows in from the bottom: 765 of rows 0 to 767.
    EXPECT_EQ(red(screen.width / 2, 2), 200) << "the frame reaches the top";
    EXPECT_EQ(red(screen.width / 2, screen.height - 3), 200) << "and the bottom";
}

TEST_F(FullscreenWindowTest, pressesMapToTheDevicePointsDrawnUnderThemAndTheBarsTouchNothing) {
    switchFullscreen();
    const WindowView view{device, screen};
    // The first and last device points catch a mapping that slips off the frame at its corners;
    // the other two lie inside it.
    const engine::Vec2 points[] = {{0, 0}, {599, 799}, {300, 400}, {123, 456}};
    for (const engine::Vec2& p : points) {
        input->handle(mouse(true, view.windowX(p.x), view.windowY(p.y)), 0.0);
        input->handle(mouse(false, view.windowX(p.x), view.windowY(p.y)), 0.0);
    }
    // On the left bar, and on the right one.
    input->handle(mouse(true, view.windowX(0) / 2, screen.height / 2), 0.0);
    input->handle(mouse(false, view.windowX(0) / 2, screen.height / 2), 0.0);
    input->handle(mouse(true, (view.windowX(device.width) + screen.width) / 2, 10), 0.0);
    input->handle(mouse(false, (view.windowX(device.width) + screen.width) / 2, 10), 0.0);

    const std::vector<GameTouch>& got = game->touches();
    // Two touches, a begin and an end, for each of the four points. A touch from either bar would
    // make the count larger than 8.
    ASSERT_EQ(got.size(), 2 * std::size(points)) << desktoptest::describe(got);
    for (std::size_t i = 0; i < std::size(points); ++i) {
        for (std::size_t k = 0; k < 2; ++k) {
            // Touches arrive in the order sent, so point i has its begin at 2 * i and its end
            // right after it.
            const GameTouch& t = got[2 * i + k];
            EXPECT_EQ(t.phase, k == 0 ? TouchPhase::Began : TouchPhase::Ended) << i;
            // At a scale of 0.96 a window pixel spans slightly more than one device point, so a
            // point sent through whole pixels can come back a little off.
            EXPECT_NEAR(t.at.x, points[i].x, view.tolerance()) << i;
            EXPECT_NEAR(t.at.y, points[i].y, view.tolerance()) << i;
        }
    }
}

}  // namespace
