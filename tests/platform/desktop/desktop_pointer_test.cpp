// The desktop window's mouse and fingers as the game's touches: SDL events built as SDL delivers
// them go into the front end's input and come out of the engine's touch dispatcher at device
// coordinates: a drag across a window of the device's size, a scaled one and letterboxed ones;
// other buttons, synthetic and stray events ignored; the letterbox bars; fingers; a resize.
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

struct WindowCase {
    const char* name;
    platform::WindowSize device, window;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.device.width << "x" << c.device.height << " in " << c.window.width << "x" << c.window.height;
}

const WindowCase kWindows[] = {
    {"deviceSize", {768, 1024}, {768, 1024}},
    {"scaledToFit", {1536, 2048}, {864, 1152}},
    {"barsLeftAndRight", {1536, 2048}, {1100, 1152}},
    {"barsAboveAndBelow", {1536, 2048}, {864, 1500}},
};

/// The front end's input for one window, with nothing over the game.
class DesktopPointerTest : public platform_test::CleanEngineTest {
protected:
    void SetUp() override {
        CleanEngineTest::SetUp();
        game = std::make_unique<desktoptest::GameProbe>();
    }
    void TearDown() override {
        game.reset();
        CleanEngineTest::TearDown();
    }
    void open(const WindowCase& c) {
        view = {c.device, c.window};
        overlays = std::make_unique<platform::ModalOverlays>(box, c.device);
        input = std::make_unique<platform::DesktopInput>(c.device, *overlays);
        input->setWindow(0, c.window);
    }
    void send(const SDL_Event& e) { input->handle(e, 0.0); }
    /// Sends the mouse event at the window pixel over device point p.
    void mouseAt(bool down, engine::Vec2 p) { send(desktoptest::mouseButton(down, view.windowX(p.x), view.windowY(p.y))); }
    void motionAt(engine::Vec2 p) { send(desktoptest::mouseMotion(view.windowX(p.x), view.windowY(p.y))); }
    void expectTouches(const std::vector<GameTouch>& expected) {
        const std::vector<GameTouch>& got = game->touches();
        ASSERT_EQ(got.size(), expected.size()) << "the game got:\n" << desktoptest::describe(got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].phase, expected[i].phase) << "touch " << i << "; the game got:\n" << desktoptest::describe(got);
            EXPECT_EQ(got[i].id, expected[i].id) << "touch " << i;
            EXPECT_NEAR(got[i].at.x, expected[i].at.x, view.tolerance()) << "touch " << i;
            EXPECT_NEAR(got[i].at.y, expected[i].at.y, view.tolerance()) << "touch " << i;
        }
    }

    platform::OverlayMessageBox box;
    WindowView view;
    std::unique_ptr<platform::ModalOverlays> overlays;
    std::unique_ptr<platform::DesktopInput> input;
    std::unique_ptr<desktoptest::GameProbe> game;
};

class DesktopDragTest : public DesktopPointerTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(DesktopDragTest, aMouseDragReachesTheGameAsTouchDownMovesAndUpAtDevicePoints) {
    const WindowCase& c = GetParam();
    open(c);
    // A stroke from the top left to the bottom right, as a spa tool is drawn over the face.
    const float w = static_cast<float>(c.device.width), h = static_cast<float>(c.device.height);
    const engine::Vec2 path[] = {{0.10f * w, 0.15f * h}, {0.22f * w, 0.20f * h}, {0.40f * w, 0.38f * h},
                                 {0.61f * w, 0.55f * h}, {0.83f * w, 0.71f * h}, {0.90f * w, 0.88f * h}};
    const std::size_t last = std::size(path) - 1;
    mouseAt(true, path[0]);
    for (std::size_t i = 1; i < last; ++i) motionAt(path[i]);
    mouseAt(false, path[last]);

    std::vector<GameTouch> expected{{TouchPhase::Began, 0, path[0]}};
    for (std::size_t i = 1; i < last; ++i) expected.push_back({TouchPhase::Moved, 0, path[i]});
    expected.push_back({TouchPhase::Ended, 0, path[last]});
    expectTouches(expected);
}

TEST_P(DesktopDragTest, fingersAreTouchesOfTheirOwnAtDevicePoints) {
    const WindowCase& c = GetParam();
    open(c);
    // SDL gives fingers as fractions of the window.
    auto fingerAt = [&](Uint32 type, SDL_FingerID id, engine::Vec2 p) {
        send(desktoptest::finger(type, id, static_cast<float>(view.windowX(p.x)) / c.window.width,
                                 static_cast<float>(view.windowY(p.y)) / c.window.height));
    };
    const float w = static_cast<float>(c.device.width), h = static_cast<float>(c.device.height);
    const engine::Vec2 a0{0.2f * w, 0.3f * h}, a1{0.3f * w, 0.4f * h}, b0{0.7f * w, 0.8f * h}, b1{0.6f * w, 0.9f * h};
    fingerAt(SDL_FINGERDOWN, 501, a0);
    fingerAt(SDL_FINGERDOWN, 777, b0);
    fingerAt(SDL_FINGERMOTION, 501, a1);
    fingerAt(SDL_FINGERUP, 777, b1);
    fingerAt(SDL_FINGERUP, 501, a1);
    fingerAt(SDL_FINGERUP, 501, a1);        // gone already: nothing more
    fingerAt(SDL_FINGERMOTION, 999, b1);    // never down: nothing
    expectTouches({{TouchPhase::Began, 1, a0},
                   {TouchPhase::Began, 2, b0},
                   {TouchPhase::Moved, 1, a1},
                   {TouchPhase::Ended, 2, b1},
                   {TouchPhase::Ended, 1, a1}});
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopDragTest, testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopPointerTest, onlyTheLeftButtonPressedInTheWindowMakesTouches) {
    open(kWindows[1]);
    const engine::Vec2 p{400, 600}, q{500, 700};
    motionAt(p);  // hovering: no button held
    send(desktoptest::mouseButton(true, view.windowX(p.x), view.windowY(p.y), SDL_BUTTON_RIGHT));
    motionAt(q);
    send(desktoptest::mouseButton(false, view.windowX(q.x), view.windowY(q.y), SDL_BUTTON_RIGHT));
    // SDL's mouse copy of a finger: the finger's own events carry that touch.
    send(desktoptest::mouseButton(true, view.windowX(p.x), view.windowY(p.y), SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    send(desktoptest::mouseMotion(view.windowX(q.x), view.windowY(q.y), true, SDL_TOUCH_MOUSEID));
    send(desktoptest::mouseButton(false, view.windowX(q.x), view.windowY(q.y), SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    mouseAt(false, q);  // a release with no press before it
    expectTouches({});
}

TEST_F(DesktopPointerTest, aPressOnALetterboxBarTouchesNothingButADragMayLeaveTheFrame) {
    open(kWindows[2]);  // bars of 118 window pixels left and right
    send(desktoptest::mouseButton(true, 40, 600));
    send(desktoptest::mouseMotion(300, 600));
    send(desktoptest::mouseButton(false, 300, 600));
    expectTouches({});

    // Pressed on the frame, dragged out over the bar and beyond the window: the touch follows
    // the frame's edge and still ends.
    const engine::Vec2 start{1400, 1000};
    mouseAt(true, start);
    send(desktoptest::mouseMotion(1050, 600));
    send(desktoptest::mouseMotion(1200, 1300));
    send(desktoptest::mouseButton(false, 1200, 1300));
    expectTouches({{TouchPhase::Began, 0, start},
                   {TouchPhase::Moved, 0, {1536, static_cast<float>((600 - view.top()) / view.scale())}},
                   {TouchPhase::Moved, 0, {1536, 2048}},
                   {TouchPhase::Ended, 0, {1536, 2048}}});
}

TEST_F(DesktopPointerTest, aResizedWindowMapsPressesByItsNewShape) {
    open(kWindows[1]);
    send(desktoptest::windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 864, 1500));
    view.window = {864, 1500};
    const engine::Vec2 p{768, 100};
    mouseAt(true, p);
    mouseAt(false, p);
    expectTouches({{TouchPhase::Began, 0, p}, {TouchPhase::Ended, 0, p}});
}

// Events through SDL's own queue into the front end's own window: SDL must leave positions as
// window pixels and window fractions, or every touch would be mapped twice.
class SdlPipelineTest : public DesktopPointerTest, public testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        DesktopPointerTest::SetUp();
        // SDL's dummy video driver and software renderer treat events as the real ones do,
        // without loading a GL driver (whose unloaded modules LeakSanitizer cannot account for).
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        const WindowCase& c = GetParam();
        window = platform::DesktopWindow::open("input", c.window, c.device);
        ASSERT_TRUE(window);
        ASSERT_EQ(window->size().width, c.window.width);
        ASSERT_EQ(window->size().height, c.window.height);
        open(c);
        input->setWindow(window->id(), window->size());
    }
    void TearDown() override {
        window.reset();
        SDL_Quit();
        DesktopPointerTest::TearDown();
    }
    /// Pushes `e` for the window and hands everything SDL delivers to the front end's input, as
    /// its loop does.
    void pushAndDrain(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        SDL_Event got{};
        while (SDL_PollEvent(&got)) input->handle(got, 0.0);
    }

    std::unique_ptr<platform::DesktopWindow> window;
};

TEST_P(SdlPipelineTest, mouseAndFingerPositionsComeThroughSdlUnchanged) {
    const WindowCase& c = GetParam();
    const Uint32 id = window->id();
    const engine::Vec2 points[] = {{100, 200}, {768, 1024}, {1400, 1900}};
    std::vector<GameTouch> expected;
    SDL_FingerID finger = 40;
    for (const engine::Vec2& p : points) {
        SDL_Event down = desktoptest::mouseButton(true, view.windowX(p.x), view.windowY(p.y));
        down.button.windowID = id;
        pushAndDrain(down);
        SDL_Event up = desktoptest::mouseButton(false, view.windowX(p.x), view.windowY(p.y));
        up.button.windowID = id;
        pushAndDrain(up);
        SDL_Event touch = desktoptest::finger(SDL_FINGERDOWN, ++finger, static_cast<float>(view.windowX(p.x)) / c.window.width,
                                              static_cast<float>(view.windowY(p.y)) / c.window.height);
        touch.tfinger.windowID = id;
        pushAndDrain(touch);
        const int fingerTouch = static_cast<int>(expected.size() / 3) + 1;
        expected.insert(expected.end(), {{TouchPhase::Began, 0, p}, {TouchPhase::Ended, 0, p},
                                         {TouchPhase::Began, fingerTouch, p}});
    }
    expectTouches(expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, SdlPipelineTest, testing::ValuesIn(kWindows + 1, kWindows + std::size(kWindows)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
