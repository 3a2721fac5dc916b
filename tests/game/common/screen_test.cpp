// The one way a screen is made: the factory (fresh zero fields, null when the layer cannot
// initialise), the touch wiring (each phase to its own handler, cancelled only where the screen
// has a handler for it) and the toolbar table (each item runs the handler the scene names). Driven
// through a probe screen that records what reached it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "game/common/layout_mapping.h"
#include "game/common/play_scene.h"
#include "game/common/screen.h"
#include "game/support/play_screen_fixture.h"
#include "tests/support/failing_layer_inits.h"

namespace {

using glowtest::PlayScreenTest;

/// Records which of its handlers ran, in order. Its toolbar table names a handler of its own for
/// every item, the shared ones included, so each press shows which handler the item runs.
class ProbeScreen : public game::PlayScene {
public:
    static std::shared_ptr<ProbeScreen> create() { return game::makeScreen<ProbeScreen>(); }

    bool init() override {
        if (!engine::Layer::init()) return false;
        ++inits;
        setUpLayout({768, 1024}, game::kMainMenuRule);
        game::listenToTouches(*this);
        buildToolbar({.drawerButton = &ProbeScreen::onmnmenu,
                      .camera = &ProbeScreen::onmnucamera,
                      .next = &ProbeScreen::onmnunext,
                      .previous = &ProbeScreen::onmnuprevipus,
                      .home = &ProbeScreen::onmnuhome,
                      .reset = &ProbeScreen::onmnurefresh,
                      .sound = &ProbeScreen::onmnusound,
                      .disablemenu = &ProbeScreen::disablemenu,
                      .hasFinishButton = true});
        return true;
    }

    void onTouchesBegan(const std::vector<engine::Touch>& t) { record("began", t); }
    void onTouchesMoved(const std::vector<engine::Touch>& t) { record("moved", t); }
    void onTouchesEnded(const std::vector<engine::Touch>& t) { record("ended", t); }
    void onTouchesCancelled(const std::vector<engine::Touch>& t) { record("cancelled", t); }

    void onmnmenu(engine::Node*) { calls.push_back("onmnmenu"); }
    void onmnuhome(engine::Node*) { calls.push_back("onmnuhome"); }
    void onmnurefresh(engine::Node*) { calls.push_back("onmnurefresh"); }
    void onmnucamera(engine::Node*) { calls.push_back("onmnucamera"); }
    void onmnusound(engine::Node*) { calls.push_back("onmnusound"); }
    void onmnunext(engine::Node*) { calls.push_back("onmnunext"); }
    void onmnuprevipus(engine::Node*) { calls.push_back("onmnuprevipus"); }
    void disablemenu() { calls.push_back("disablemenu"); }

    int inits = 0;
    int untouched = 0;  ///< set by nothing: a fresh screen has it at zero
    std::vector<std::string> calls;

private:
    void record(const char* phase, const std::vector<engine::Touch>& t) {
        calls.push_back(std::string(phase) + " " + std::to_string(t.size()));
    }
};

/// A screen without a cancelled handler: a cancelled touch reaches none of its handlers.
class ProbeWithoutCancel : public engine::Layer {
public:
    static std::shared_ptr<ProbeWithoutCancel> create() { return game::makeScreen<ProbeWithoutCancel>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        game::listenToTouches(*this);
        return true;
    }
    void onTouchesBegan(const std::vector<engine::Touch>&) { calls.push_back("began"); }
    void onTouchesMoved(const std::vector<engine::Touch>&) { calls.push_back("moved"); }
    void onTouchesEnded(const std::vector<engine::Touch>&) { calls.push_back("ended"); }
    std::vector<std::string> calls;
};

class ScreenTest : public PlayScreenTest {};

TEST_F(ScreenTest, FactoryBuildsAFreshScreenOrNothingWhenTheLayerCannotInitialise) {
    auto first = ProbeScreen::create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(first->untouched, 0);
    first->untouched = 5;
    auto second = ProbeScreen::create();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->untouched, 0);

    testsupport::failNextLayerInits(1);
    EXPECT_EQ(ProbeScreen::create(), nullptr);
    EXPECT_NE(ProbeScreen::create(), nullptr);
}

TEST_F(ScreenTest, EachTouchPhaseReachesItsOwnHandler) {
    auto screen = show<ProbeScreen>();
    auto& touches = engine::SceneController::instance().getTouchDispatcher();
    touches.queueTouch(engine::TouchPhase::Began, 0, {300, 300});
    touches.queueTouch(engine::TouchPhase::Moved, 0, {310, 300});
    touches.queueTouch(engine::TouchPhase::Ended, 0, {320, 300});
    touches.queueTouch(engine::TouchPhase::Began, 1, {300, 300});
    touches.queueTouch(engine::TouchPhase::Cancelled, 1, {300, 300});
    runFrames(1);
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"began 1", "moved 1", "ended 1", "began 1", "cancelled 1"}));

    auto plain = show<ProbeWithoutCancel>();
    touches.queueTouch(engine::TouchPhase::Began, 0, {300, 300});
    touches.queueTouch(engine::TouchPhase::Cancelled, 0, {300, 300});
    runFrames(1);
    EXPECT_EQ(plain->calls, (std::vector<std::string>{"began"}));
}

TEST_F(ScreenTest, EveryToolbarItemRunsTheHandlerItsRowNames) {
    auto screen = show<ProbeScreen>();
    game::SceneToolbar& t = screen->toolbar;
    // Drawer items are hidden until the drawer opens; show them so a press reaches them.
    for (engine::ImageMenuItem* item : {t.homeItem, t.resetItem, t.cameraItem, t.soundItem, t.finishButton}) {
        item->setVisible(true);
    }
    struct Row {
        engine::ImageMenuItem* item;
        const char* handler;
    };
    // Items stacked on the drawer button are pressed one at a time, the others moved away.
    const Row rows[] = {{t.drawerButton, "onmnmenu"},    {t.homeItem, "onmnuhome"},   {t.resetItem, "onmnurefresh"},
                        {t.cameraItem, "onmnucamera"},   {t.soundItem, "onmnusound"}, {t.nextArrow, "onmnunext"},
                        {t.previousArrow, "onmnuprevipus"}, {t.finishButton, "onmnunext"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handler);
        for (const Row& other : rows) other.item->setEnabled(other.item == row.item);
        screen->calls.clear();
        tap(row.item);
        EXPECT_EQ(screen->calls, (std::vector<std::string>{row.handler}));
    }
}

TEST_F(ScreenTest, TheDrawersDelayedHideRunsTheScreensOwnHandler) {
    auto screen = show<ProbeScreen>();
    screen->toolbar.toggleDrawer();
    screen->toolbar.toggleDrawer();
    screen->calls.clear();
    runSeconds(0.6);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"disablemenu"}));
}

}  // namespace
