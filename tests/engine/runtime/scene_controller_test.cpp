// The scene controller: the order of a frame's steps, deferred scene replacement, stopped
// animation keeping input queued, window size and coordinate conversion, and the layer init check.
#include "engine/runtime/scene_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/touch.h"
#include "engine/runtime/view.h"
#include "engine/scene/layer.h"
#include "tests/engine/support/engine_test.h"

namespace {

using engine::TouchPhase;
using Steps = std::vector<std::string>;

// Checks the scene controller from outside: a test queues a request, steps whole frames and then
// reads what changed. Small trees of scene, layer, listener, timer and action serve as probes, and
// their callbacks write to local counters or a step log. Requests such as a touch or a replacement
// scene wait in the controller until a frame picks them up, so each expectation depends on how
// many frames were stepped before it. The application test at the end stands apart from the
// fixture and follows the instance pointer through construction and destruction.
class SceneControllerTest : public enginetest::EngineTest {};

// All four callbacks write to one log, so a single comparison proves both the order of the steps
// and that each ran once in the frame.
TEST_F(SceneControllerTest, AFrameDispatchesInputThenActionsThenTimersThenSwapsThenDraws) {
    Steps steps;
    auto scene = runScene();
    auto layer = std::make_shared<engine::Layer>();
    ASSERT_TRUE(layer->init());
    scene->addChild(layer);
    auto next = engine::Scene::create();
    auto listener = std::make_shared<engine::TouchListener>();
    listener->onTouchesBegan = [&](const std::vector<engine::Touch>&) {
        steps.push_back("touch");
        controller().replaceScene(next);
        // The handler that asked runs on, still in the old scene.
        steps.push_back(controller().getRunningScene() == scene.get() ? "still old" : "swapped early");
    };
    layer->addTouchListener(listener);
    // An instant action inside RepeatForever logs once per frame, which gives the action step a
    // mark in whichever frame is being measured.
    layer->runAction(engine::RepeatForever::create(engine::CallFunc::create([&] { steps.push_back("action"); })));
    layer->schedule("timer", [&](float) { steps.push_back("timer"); }, 0);
    // The drawer compares addresses, so the log tells which scene was drawn and thereby whether
    // the swap came before or after drawing.
    controller().setFrameDrawer([&](engine::Scene& drawn) {
        steps.push_back(&drawn == next.get() ? "draw next" : "draw old");
    });
    frames(1);  // the timer's first frame counts no time
    // Drops what the warm-up frame logged, so that only the measured frame is compared.
    steps.clear();

    touch(TouchPhase::Began, 10, 10);
    frames(1);
    EXPECT_EQ(steps, (Steps{"touch", "still old", "action", "timer", "draw next"}));
    EXPECT_EQ(controller().getRunningScene(), next.get());
    // The local shared_ptr keeps the layer alive after its scene is swapped out, which is why it
    // can still be asked about its state.
    EXPECT_FALSE(layer->isRunning());
    EXPECT_FALSE(layer->isScheduled("timer")) << "the old tree is cleaned up";
    EXPECT_FALSE(controller().hasPendingScene());
}

TEST_F(SceneControllerTest, ReplacementWaitsForTheNextFrameAndRunWithSceneDoesNot) {
    auto first = engine::Scene::create();
    controller().runWithScene(first);
    EXPECT_EQ(controller().getRunningScene(), first.get());
    EXPECT_TRUE(first->isRunning());

    // From here the same change goes through replaceScene: the new scene is only pending, and the
    // first one keeps running until a frame is stepped.
    auto second = engine::Scene::create();
    controller().replaceScene(second);
    EXPECT_TRUE(controller().hasPendingScene());
    EXPECT_EQ(controller().getRunningScene(), first.get());
    EXPECT_FALSE(second->isRunning());
    frames(1);
    EXPECT_EQ(controller().getRunningScene(), second.get());
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(first->isRunning());
}

TEST_F(SceneControllerTest, StoppedAnimationRunsNothingAndKeepsInputQueued) {
    auto scene = runScene();
    auto layer = std::make_shared<engine::Layer>();
    ASSERT_TRUE(layer->init());
    scene->addChild(layer);
    int touches = 0;
    auto listener = std::make_shared<engine::TouchListener>();
    listener->onTouchesBegan = [&](const std::vector<engine::Touch>&) { ++touches; };
    layer->addTouchListener(listener);
    int ticks = 0;
    layer->schedule("tick", [&](float) { ++ticks; }, 0);
    frames(2);
    // Two frames give one tick, because the first only starts the timer's clock.
    ASSERT_EQ(ticks, 1);

    controller().stopAnimation();
    touch(TouchPhase::Began, 1, 1);
    frames(5);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(controller().frameCount(), 2);
    // The touch is held, not dropped: it is still in the queue after five stopped frames.
    EXPECT_EQ(controller().getTouchDispatcher().queuedEventCount(), 1u);

    controller().startAnimation();
    frames(1);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(controller().frameCount(), 3);
    // Eight frames were asked for in all (2 + 5 + 1), but the five stopped ones add neither to the
    // count nor to the time, leaving three.
    EXPECT_DOUBLE_EQ(controller().totalTime(), 3 * enginetest::kFrame);
}

// Each thing that can change the scene at the next frame makes it not still, until the frames
// have used it up; a paused timer or action keeps it so, since it may be resumed.
TEST_F(SceneControllerTest, AFrameIsStillOnlyWhenNothingCanChangeTheScene) {
    struct Case {
        const char* name;
        std::function<void(engine::Layer&, const std::shared_ptr<engine::Scene>& next)> start;
        /// Frames after which it is not still yet, and after which it is still again (-1: never).
        int busyFrames;
        // Counted from the start of the case, not from busyFrames. It is an upper bound: the timer
        // or action may finish at any frame between the two checks.
        int settledAfter;
    };
    const std::vector<Case> cases = {
        {"a queued touch", [](engine::Layer&, const auto&) { touch(TouchPhase::Began, 5, 5); }, 0, 1},
        {"a scene waiting", [](engine::Layer&, const auto& next) { controller().replaceScene(next); }, 0, 1},
        {"a one-shot timer", [](engine::Layer& layer, const auto&) { layer.scheduleOnce("once", [](float) {}, 0.05f); }, 2, 8},
        {"a repeating timer", [](engine::Layer& layer, const auto&) { layer.schedule("tick", [](float) {}, 0); }, 10, -1},
        {"a paused timer", [](engine::Layer& layer, const auto&) {
             // Unpaused, this would be over well within the ten frames, as the longer 0.05
             // one-shot above is over within eight. Only the pause keeps the frame from being
             // still.
             layer.scheduleOnce("once", [](float) {}, 0.01f);
             controller().getScheduler().pauseTarget(&layer);
         }, 10, -1},
        {"a running action", [](engine::Layer& layer, const auto&) { layer.runAction(engine::DelayTime::create(0.05f)); }, 2, 8},
        {"a paused action", [](engine::Layer& layer, const auto&) {
             layer.runAction(engine::DelayTime::create(0.01f));
             controller().getActionManager().pauseTarget(&layer);
         }, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = runScene();
        auto layer = std::make_shared<engine::Layer>();
        ASSERT_TRUE(layer->init());
        scene->addChild(layer);
        layer->addTouchListener(std::make_shared<engine::TouchListener>());
        auto next = engine::Scene::create();
        frames(1);
        // Each case must begin still, or the check after start would pass without the case having
        // caused anything.
        ASSERT_TRUE(controller().isStill());

        c.start(*layer, next);
        // Asked before any frame is stepped, so the request alone has to end the stillness.
        EXPECT_FALSE(controller().isStill());
        frames(c.busyFrames);
        EXPECT_FALSE(controller().isStill()) << "still after " << c.busyFrames << " frames";
        if (c.settledAfter >= 0) {
            // Steps only the remainder: a case with 2 and 8 has already run two frames, so six
            // more follow.
            frames(c.settledAfter - c.busyFrames);
            EXPECT_TRUE(controller().isStill()) << "not still after " << c.settledAfter << " frames";
        }
        // The repeating and paused cases never finish by themselves. Left in place, they would
        // make the stillness check at the start of the next case fail.
        controller().getScheduler().unscheduleAll();
        controller().getActionManager().removeAll();
    }
}

TEST_F(SceneControllerTest, WindowSizeAndConversionFollowTheView) {
    EXPECT_EQ(controller().getWinSize(), engine::View::kDefaultFrameSize);
    controller().setView(engine::View::create("test", {640, 1136}));
    EXPECT_EQ(controller().getWinSize(), engine::Size(640, 1136));
    EXPECT_EQ(controller().getVisibleSize(), engine::Size(640, 1136));
    // View coordinates have y growing downwards and GL upwards, so y is flipped against the
    // height: 1136 - 36 = 1100, while x stays 10.
    EXPECT_EQ(controller().convertToGL({10, 36}), engine::Vec2(10, 1100));
    // A touch is built from view coordinates and converts when asked for its location, so it gives
    // the same point as convertToGL.
    EXPECT_EQ(engine::Touch(3, {10, 36}).getLocation(), engine::Vec2(10, 1100));
    // Scenes and layers take the window's size.
    EXPECT_EQ(engine::Scene::create()->getContentSize(), engine::Size(640, 1136));
    engine::Layer layer;
    ASSERT_TRUE(layer.init());
    EXPECT_EQ(layer.getContentSize(), engine::Size(640, 1136));
    EXPECT_TRUE(layer.isIgnoreAnchorForPosition());
}

TEST_F(SceneControllerTest, LayerInitGoesAheadOnlyWhenTheInitCheckAllows) {
    int asked = 0;
    // The check is shared by all layers, not set per layer. This one refuses the first call (1 > 1
    // is false) and allows the second (2 > 1).
    engine::Layer::setInitCheck([&] { return ++asked > 1; });
    engine::Layer refused, allowed;
    EXPECT_FALSE(refused.init());
    EXPECT_EQ(refused.getContentSize(), engine::Size(0, 0)) << "a refused init leaves the layer as made";
    EXPECT_TRUE(allowed.init());
    EXPECT_EQ(asked, 2);

    // A check may take itself away while it is asked.
    engine::Layer::setInitCheck([] {
        // Replacing the check from inside its own call means init must not rely on the stored
        // callable once it has been called.
        engine::Layer::setInitCheck(nullptr);
        return false;
    });
    EXPECT_FALSE(refused.init());
    // The same layer that was refused can be initialised later: the check has removed itself, so
    // nothing is asked. This also leaves no check behind for other tests.
    EXPECT_TRUE(refused.init());
}

// The smallest concrete Application: its callbacks do nothing, since the test below only needs
// objects that can be constructed and destroyed.
class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Uses no fixture, because it needs to start with no application in existence.
TEST(ApplicationTest, TheLatestApplicationIsTheInstanceUntilItGoes) {
    EXPECT_EQ(engine::Application::instance(), nullptr);
    {
        TestApplication first;
        EXPECT_EQ(engine::Application::instance(), &first);
        {
            TestApplication second;
            EXPECT_EQ(engine::Application::instance(), &second);
        }
        // The first application is still alive here, yet the instance is null: when the latest one
        // goes, the pointer is cleared and does not fall back to the earlier one.
        EXPECT_EQ(engine::Application::instance(), nullptr);
    }
    EXPECT_EQ(engine::Application::instance(), nullptr);
}

}  // namespace
