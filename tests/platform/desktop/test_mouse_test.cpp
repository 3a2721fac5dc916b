// The desktop's test mouse (the --click-after and --drag-after hooks): its events go through
// SDL's own queue into the front end's input, frame by frame as the front end's loop runs, and
// must reach the game as a touch that begins, moves evenly and ends at device coordinates, each
// at its own frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "platform/desktop/desktop_input.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/overlay_message_box.h"
#include "platform/desktop/test_mouse.h"
#include "tests/platform/desktop/desktop_input_support.h"

namespace {

using desktoptest::GameTouch;
using desktoptest::WindowView;
using engine::TouchPhase;

/// One touch the game got, and the frame (counted from 1) whose dispatch delivered it.
struct FrameTouch {
    long long frame;
    GameTouch touch;
};

std::string describe(const std::vector<FrameTouch>& touches) {
    std::ostringstream s;
    for (const FrameTouch& t : touches) {
        s << "frame " << t.frame << ": " << desktoptest::describe({t.touch});
    }
    return touches.empty() ? "nothing\n" : s.str();
}

/// A dummy-driver window with the front end's input, the game probe behind it, and the test
/// mouse for `clicks` and `drags`.
class TestMouseRun {
public:
    TestMouseRun(platform::WindowSize device, platform::WindowSize window) : view{device, window} {
        window_ = platform::DesktopWindow::open("test mouse", window, device);
        EXPECT_TRUE(window_);
        overlays_ = std::make_unique<platform::ModalOverlays>(box_, device);
        input_ = std::make_unique<platform::DesktopInput>(device, *overlays_);
        if (window_) input_->setWindow(window_->id(), window_->size());
    }

    /// Runs `frames` frames as the front end's loop does: the test mouse pushes what is due before
    /// the frame (asked twice, as an idling loop asks again), SDL's queue is drained into the
    /// input, then the game runs the frame.
    std::vector<FrameTouch> run(platform::TestMouse& mouse, long long frames) {
        std::vector<FrameTouch> got;
        std::size_t seen = 0;
        for (long long frame = 1; frame <= frames && window_; ++frame) {
            mouse.pushBefore(frame, window_->id());
            mouse.pushBefore(frame, window_->id());
            SDL_Event e{};
            while (SDL_PollEvent(&e)) input_->handle(e, 0.0);
            const std::vector<GameTouch>& touches = game_.touches();
            for (; seen < touches.size(); ++seen) got.push_back({frame, touches[seen]});
        }
        return got;
    }

    /// The device point under window pixel (x, y), worked out apart from the front end.
    engine::Vec2 device(double x, double y) const {
        return {static_cast<float>((x - view.left()) / view.scale()), static_cast<float>((y - view.top()) / view.scale())};
    }

    WindowView view;

private:
    desktoptest::GameProbe game_;
    platform::OverlayMessageBox box_;
    std::unique_ptr<platform::DesktopWindow> window_;
    std::unique_ptr<platform::ModalOverlays> overlays_;
    std::unique_ptr<platform::DesktopInput> input_;
};

void expectTouches(const std::vector<FrameTouch>& got, const std::vector<FrameTouch>& expected, double tolerance) {
    ASSERT_EQ(got.size(), expected.size()) << "the game got:\n" << describe(got);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].frame, expected[i].frame) << "touch " << i << "; the game got:\n" << describe(got);
        EXPECT_EQ(got[i].touch.phase, expected[i].touch.phase) << "touch " << i << "; the game got:\n" << describe(got);
        EXPECT_EQ(got[i].touch.id, expected[i].touch.id) << "touch " << i;
        EXPECT_NEAR(got[i].touch.at.x, expected[i].touch.at.x, tolerance) << "touch " << i;
        EXPECT_NEAR(got[i].touch.at.y, expected[i].touch.at.y, tolerance) << "touch " << i;
    }
}

class TestMouseTest : public platform_test::CleanEngineTest {
protected:
    void SetUp() override {
        CleanEngineTest::SetUp();
        // The dummy video driver delivers pushed events as the real ones do, without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        CleanEngineTest::TearDown();
    }
};

struct DragCase {
    const char* name;
    platform::WindowSize device, window;
    platform::AppOptions::TestDrag drag;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class TestMouseDragTest : public TestMouseTest, public testing::WithParamInterface<DragCase> {};

TEST_P(TestMouseDragTest, aDragBeginsMovesEvenlyAndEndsAtItsFrames) {
    const DragCase& c = GetParam();
    const platform::AppOptions::TestDrag& d = c.drag;
    TestMouseRun run(c.device, c.window);
    platform::TestMouse mouse({}, {d});

    std::vector<FrameTouch> expected{{d.frame, {TouchPhase::Began, 0, run.device(d.x1, d.y1)}}};
    for (int k = 1; k <= d.frames; ++k) {
        const double t = static_cast<double>(k) / d.frames;
        expected.push_back(
            {d.frame + k, {TouchPhase::Moved, 0, run.device(d.x1 + (d.x2 - d.x1) * t, d.y1 + (d.y2 - d.y1) * t)}});
    }
    expected.push_back({d.frame + d.frames + 1, {TouchPhase::Ended, 0, run.device(d.x2, d.y2)}});
    // A few frames more: nothing after the release.
    expectTouches(run.run(mouse, d.frame + d.frames + 4), expected, run.view.tolerance());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, TestMouseDragTest,
    testing::Values(DragCase{"deviceSize", {768, 1024}, {768, 1024}, {4, 100, 150, 430, 700, 6}},
                    // The retina iPad fitted to a smaller screen: window pixels are 1/0.5625 device pixels.
                    DragCase{"scaledToFit", {1536, 2048}, {864, 1152}, {3, 600, 1050, 200, 300, 7}},
                    DragCase{"letterboxed", {1536, 2048}, {1100, 1152}, {2, 300, 900, 700, 100, 3}},
                    DragCase{"oneFrame", {768, 1024}, {768, 1024}, {1, 700, 900, 20, 30, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestMouseTest, aClickAndTheDragRightAfterItAreTwoTouchesInTurn) {
    TestMouseRun run({768, 1024}, {768, 1024});
    // The click's release and the drag's press fall before the same frame: release first.
    platform::TestMouse mouse({{2, 50, 60}}, {{3, 300, 400, 310, 420, 2}});
    expectTouches(run.run(mouse, 8),
                  {{2, {TouchPhase::Began, 0, {50, 60}}},
                   {3, {TouchPhase::Ended, 0, {50, 60}}},
                   {3, {TouchPhase::Began, 0, {300, 400}}},
                   {4, {TouchPhase::Moved, 0, {305, 410}}},
                   {5, {TouchPhase::Moved, 0, {310, 420}}},
                   {6, {TouchPhase::Ended, 0, {310, 420}}}},
                  0.01);
}

TEST_F(TestMouseTest, theEventsAreInWindowPixelsForTheWindowWithTheButtonHeld) {
    platform::TestMouse mouse({}, {{5, 10, 20, 40, 80, 3}});
    const std::vector<SDL_Event> pressed = mouse.eventsBefore(5, 7);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(pressed[0].button.windowID, 7u);
    EXPECT_EQ(pressed[0].button.button, SDL_BUTTON_LEFT);
    const struct {
        long long frame;
        int x, y, xrel, yrel;
    } moves[] = {{6, 20, 40, 10, 20}, {7, 30, 60, 10, 20}, {8, 40, 80, 10, 20}};
    for (const auto& m : moves) {
        const std::vector<SDL_Event> e = mouse.eventsBefore(m.frame, 7);
        ASSERT_EQ(e.size(), 1u) << m.frame;
        EXPECT_EQ(e[0].type, SDL_MOUSEMOTION) << m.frame;
        EXPECT_EQ(e[0].motion.windowID, 7u);
        EXPECT_EQ(e[0].motion.state, static_cast<Uint32>(SDL_BUTTON_LMASK)) << m.frame;
        EXPECT_EQ(e[0].motion.x, m.x) << m.frame;
        EXPECT_EQ(e[0].motion.y, m.y) << m.frame;
        EXPECT_EQ(e[0].motion.xrel, m.xrel) << m.frame;
        EXPECT_EQ(e[0].motion.yrel, m.yrel) << m.frame;
    }
    const std::vector<SDL_Event> released = mouse.eventsBefore(9, 7);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(released[0].button.x, 40);
    EXPECT_EQ(released[0].button.y, 80);
    EXPECT_TRUE(mouse.eventsBefore(4, 7).empty());
    EXPECT_TRUE(mouse.eventsBefore(10, 7).empty());
}

// The loop leaves frames undrawn only up to the next frame with a hook's events; that frame must
// be the first one whose events are not empty, for clicks, drags, both and none.
TEST_F(TestMouseTest, theNextFrameWithEventsIsTheFirstThatHasAny) {
    const struct {
        const char* name;
        std::vector<platform::AppOptions::TestClick> clicks;
        std::vector<platform::AppOptions::TestDrag> drags;
    } mice[] = {
        {"none", {}, {}},
        {"clicks apart", {{4, 1, 1}, {20, 2, 2}}, {}},
        {"clicks given late first", {{30, 1, 1}, {9, 2, 2}}, {}},
        {"a drag", {}, {{6, 1, 1, 9, 9, 5}}},
        {"a click inside a drag, another after it", {{8, 1, 1}, {25, 3, 3}}, {{5, 1, 1, 9, 9, 10}}},
        {"a drag right after a click", {{2, 1, 1}}, {{3, 1, 1, 5, 5, 2}}},
    };
    for (const auto& m : mice) {
        SCOPED_TRACE(m.name);
        const platform::TestMouse mouse(m.clicks, m.drags);
        for (long long frame = 1; frame <= 40; ++frame) {
            long long first = platform::TestMouse::kNoFrame;
            for (long long g = frame; g <= 60; ++g) {
                if (!mouse.eventsBefore(g, 1).empty()) {
                    first = g;
                    break;
                }
            }
            EXPECT_EQ(mouse.nextFrameWithEvents(frame), first) << "from frame " << frame;
        }
    }
}

}  // namespace
