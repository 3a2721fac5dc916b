// The desktop window's focus and minimising: covered, the game goes to the background (its
// application's background callback, which stops the frame loop) and the window runs no frames;
// uncovered, it comes back (the foreground callback starts the loop again). Each change is
// reported once, however many window events make it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/overlay_message_box.h"
#include "tests/platform/desktop/desktop_input_support.h"

namespace {

/// An application that does on background and foreground what a game on the engine does (stop
/// and start the frame loop), and writes down each call.
class ProbeApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        calls += "background ";
        engine::SceneController::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls += "foreground ";
        engine::SceneController::instance().startAnimation();
    }
    std::string calls;
};

struct Step {
    Uint8 event;
    const char* callsSoFar;  // what the application has heard after this event
    bool runsFrames;
};

struct FocusCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class DesktopFocusTest : public platform_test::CleanEngineTest, public testing::WithParamInterface<FocusCase> {};

TEST_P(DesktopFocusTest, coveringTheWindowPausesTheGameAndUncoveringResumesIt) {
    ProbeApplication app;
    platform::OverlayMessageBox box;
    platform::ModalOverlays overlays(box, {768, 1024});
    platform::DesktopInput input({768, 1024}, overlays);
    ASSERT_TRUE(input.focus().runsFrames());
    int n = 0;
    for (const Step& step : GetParam().steps) {
        input.handle(desktoptest::windowEvent(step.event), 0.0);
        EXPECT_EQ(app.calls, step.callsSoFar) << "after event " << n;
        EXPECT_EQ(input.focus().runsFrames(), step.runsFrames) << "after event " << n;
        ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DesktopFocusTest,
    testing::Values(
        FocusCase{"focusLostAndGained",
                  {{SDL_WINDOWEVENT_FOCUS_LOST, "background ", false},
                   {SDL_WINDOWEVENT_FOCUS_GAINED, "background foreground ", true}}},
        FocusCase{"minimisedAndRestored",
                  {{SDL_WINDOWEVENT_MINIMIZED, "background ", false},
                   {SDL_WINDOWEVENT_RESTORED, "background foreground ", true}}},
        // A minimise usually comes with a focus loss, a restore with a focus gain: one call each.
        FocusCase{"minimisedWithItsFocusLossAndBack",
                  {{SDL_WINDOWEVENT_FOCUS_LOST, "background ", false},
                   {SDL_WINDOWEVENT_MINIMIZED, "background ", false},
                   {SDL_WINDOWEVENT_RESTORED, "background ", false},
                   {SDL_WINDOWEVENT_FOCUS_GAINED, "background foreground ", true}}},
        FocusCase{"focusBackWhileStillMinimised",
                  {{SDL_WINDOWEVENT_MINIMIZED, "background ", false},
                   {SDL_WINDOWEVENT_FOCUS_LOST, "background ", false},
                   {SDL_WINDOWEVENT_FOCUS_GAINED, "background ", false},
                   {SDL_WINDOWEVENT_SHOWN, "background foreground ", true}}},
        FocusCase{"maximisedFromMinimised",
                  {{SDL_WINDOWEVENT_MINIMIZED, "background ", false},
                   {SDL_WINDOWEVENT_MAXIMIZED, "background foreground ", true}}},
        FocusCase{"repeatedEventsAreOneChange",
                  {{SDL_WINDOWEVENT_FOCUS_LOST, "background ", false},
                   {SDL_WINDOWEVENT_FOCUS_LOST, "background ", false},
                   {SDL_WINDOWEVENT_FOCUS_GAINED, "background foreground ", true},
                   {SDL_WINDOWEVENT_FOCUS_GAINED, "background foreground ", true},
                   {SDL_WINDOWEVENT_RESTORED, "background foreground ", true}}},
        FocusCase{"otherWindowEventsChangeNothing",
                  {{SDL_WINDOWEVENT_MOVED, "", true},
                   {SDL_WINDOWEVENT_EXPOSED, "", true},
                   {SDL_WINDOWEVENT_ENTER, "", true},
                   {SDL_WINDOWEVENT_LEAVE, "", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

using DesktopFocusRulesTest = platform_test::CleanEngineTest;

TEST_F(DesktopFocusRulesTest, aMinimisedWindowRunsNoFramesEvenWhileTheGamesLoopRuns) {
    platform::FocusTracker focus;
    // No application yet (before launch): nothing to tell, and the window still knows it is
    // minimised.
    SDL_WindowEvent e{};
    e.type = SDL_WINDOWEVENT;
    e.event = SDL_WINDOWEVENT_MINIMIZED;
    focus.windowEvent(e);
    EXPECT_TRUE(engine::SceneController::instance().isAnimating());
    EXPECT_FALSE(focus.runsFrames());
    e.event = SDL_WINDOWEVENT_RESTORED;
    focus.windowEvent(e);
    EXPECT_TRUE(focus.runsFrames());
    // The game's loop stopped by itself (not by the window): the window runs no frames either.
    engine::SceneController::instance().stopAnimation();
    EXPECT_FALSE(focus.runsFrames());
}

}  // namespace
