// The monkey's checks on a small probe scene: a clean scene passes, and each fault it looks for
// (too many nodes, textures or touch listeners, a timer or an action left on a node taken off the
// stage) is named.
#include "platform/headless/monkey_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/action/action.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/platform/platform_test_support.h"

namespace {

class ProbeScreen : public engine::Layer {
public:
    std::string screenName() const override { return "ProbeScreen"; }
};

struct Probe {
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<ProbeScreen> screen;
    std::shared_ptr<engine::Node> child;
};

struct CheckCase {
    const char* name;
    /// Plants the fault (or nothing) on a running scene of a screen with one child.
    std::function<void(Probe&)> plant;
    /// Part of the breach sentence; empty when the checks must pass.
    const char* breach;
};

std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.name; }

constexpr platform::MonkeyBounds kSmallBounds{8, 2, 4};

const CheckCase kCases[] = {
    {"cleanScenePasses", [](Probe&) {}, ""},
    {"childWithTimerAndActionPasses",
     [](Probe& p) {
         p.child->schedule("tick", [](float) {}, 1.0f);
         p.child->runAction(engine::MoveTo::create(1, {5, 5}));
     },
     ""},
    {"tooManyNodes",
     [](Probe& p) {
         for (int i = 0; i < 8; ++i) p.screen->addChild(engine::Node::create());
     },
     "nodes (bound 8)"},
    {"tooManyTextures",
     [](Probe&) {
         auto& cache = engine::SceneController::instance().getTextureCache();
         for (const char* name : {"a.png", "b.png", "c.png"}) cache.getTexture(name);  // placeholders, cached by name
     },
     "textures (bound 2)"},
    {"timerLeftOnARemovedNode",
     [](Probe& p) {
         p.child->schedule("tick", [](float) {}, 1.0f);
         p.child->removeFromParent(false);  // no cleanup: its timer stays and holds it
     },
     "a timer outlives its node"},
    {"tooManyTouchListeners",
     [](Probe& p) {
         for (int i = 0; i < 5; ++i) p.screen->addTouchListener(std::make_shared<engine::TouchListener>());
     },
     "5 touch listeners are registered (bound 4)"},
    {"touchListenersUpToTheBoundPass",
     [](Probe& p) {
         for (int i = 0; i < 4; ++i) p.screen->addTouchListener(std::make_shared<engine::TouchListener>());
     },
     ""},
    {"actionLeftOnARemovedNode",
     [](Probe& p) {
         p.child->runAction(engine::MoveTo::create(1, {5, 5}));
         p.child->removeFromParent(false);
     },
     "an action outlives its node Node"},
};

class MonkeyChecksTest : public platform_test::CleanEngineTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(MonkeyChecksTest, NamesTheFirstBrokenBound) {
    Probe probe{engine::Scene::create(), std::make_shared<ProbeScreen>(), engine::Node::create()};
    ASSERT_TRUE(probe.screen->init());
    probe.screen->addChild(probe.child);
    probe.scene->addChild(probe.screen);
    engine::SceneController::instance().runWithScene(probe.scene);
    engine::SceneController::instance().mainLoop(1.0 / 60);
    GetParam().plant(probe);

    platform::MonkeyCounts counts;
    const std::string breach = platform::checkMonkeyBounds(kSmallBounds, counts);
    const std::string expected = GetParam().breach;
    if (expected.empty()) {
        EXPECT_EQ(breach, "");
        EXPECT_EQ(counts.nodes, 3u) << "scene, screen and child";
    } else {
        EXPECT_NE(breach.find(expected), std::string::npos) << breach;
    }
    EXPECT_EQ(platform::runningScreenName(), "ProbeScreen");
}

INSTANTIATE_TEST_SUITE_P(Faults, MonkeyChecksTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(MonkeyMemory, ResidentMemoryIsReadFromTheSystem) { EXPECT_GT(platform::residentKiB(), 0); }

}  // namespace
