// Node lifecycle: running while in the running scene's tree; timers and actions wait off-stage,
// die with cleanup and with the node; callbacks that remove their own node are safe.
#include <gtest/gtest.h>

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "tests/engine/support/engine_test.h"

namespace {

using enginetest::EngineTest;

class NodeLifecycleTest : public EngineTest {};

TEST_F(NodeLifecycleTest, RunningFollowsTheRunningScenesTree) {
    auto parent = engine::Node::create();
    auto child = engine::Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());

    auto scene = runScene();
    EXPECT_TRUE(scene->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    auto late = engine::Node::create();
    child->addChild(late);
    EXPECT_TRUE(late->isRunning());

    parent->removeFromParent(false);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeLifecycleTest, TimersAndActionsWaitOffStageAndRunOnStage) {
    auto scene = runScene();
    auto node = engine::Node::create();
    int ticks = 0;
    node->schedule("tick", [&](float) { ++ticks; }, 0);
    node->runAction(engine::MoveTo::create(10.0f / 60.0f, {10, 0}));
    frames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(node->getPositionX(), 0);

    // Scheduled frames ago: time counts from the first frame on stage.
    scene->addChild(node);
    frames(6);
    EXPECT_EQ(ticks, 6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 6);

    // Off stage again: both wait where they are, and go on when the node comes back.
    node->removeFromParent(false);
    frames(20);
    EXPECT_EQ(ticks, 6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 6);
    EXPECT_TRUE(node->isScheduled("tick"));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    scene->addChild(node);
    frames(3);
    EXPECT_EQ(ticks, 9);
    EXPECT_FLOAT_EQ(node->getPositionX(), 9);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(NodeLifecycleTest, CleanupDropsTheSubtreesTimersAndActions) {
    auto scene = runScene();
    auto parent = engine::Node::create();
    auto child = engine::Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    child->schedule("tick", [&](float) { ++ticks; }, 0);
    child->runAction(engine::RotateBy::create(1, 90));
    frames(2);
    ASSERT_EQ(ticks, 1);

    parent->removeFromParent(true);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    scene->addChild(parent);
    frames(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(child->getRotation(), 1.5f);
}

TEST_F(NodeLifecycleTest, ADestroyedNodeLeavesNoTimersActionsOrListeners) {
    auto scene = runScene();
    auto ticks = std::make_shared<int>(0);
    const void* address = nullptr;
    {
        auto layer = std::make_shared<engine::Layer>();
        ASSERT_TRUE(layer->init());
        address = layer.get();
        scene->addChild(layer);
        layer->schedule("tick", [ticks](float) { ++*ticks; }, 0);
        layer->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 10)));
        layer->addTouchListener(std::make_shared<engine::TouchListener>());
        frames(2);
        layer->removeFromParent(false);  // not cleaned up: only its destruction drops them
    }
    EXPECT_FALSE(controller().getScheduler().isScheduled(address, "tick"));
    EXPECT_EQ(controller().getActionManager().numberOfRunningActionsInTarget(static_cast<const engine::Node*>(address)),
              0u);
    EXPECT_EQ(controller().getTouchDispatcher().listenerCount(), 0u);
    const int before = *ticks;
    frames(3);
    EXPECT_EQ(*ticks, before);
}

TEST_F(NodeLifecycleTest, ATimerMayRemoveAndFreeItsOwnNode) {
    auto scene = runScene();
    auto node = engine::Node::create();
    node->setTag(42);
    engine::Node* raw = node.get();
    scene->addChild(node);
    std::weak_ptr<engine::Node> watch = node;
    node.reset();  // the scene holds the only reference now
    int seenTag = 0;
    raw->scheduleOnce("vanish", [raw, &seenTag](float) {
        raw->removeFromParent(true);
        seenTag = raw->getTag();  // still alive until the callback returns
    }, 0);
    frames(2);
    EXPECT_EQ(seenTag, 42);
    EXPECT_TRUE(watch.expired());
    frames(2);
}

TEST_F(NodeLifecycleTest, ACallbackMayFreeAnotherNodeWhoseTurnComesLaterInTheSameFrame) {
    // The first node's timer and action each free a node (one with cleanup, one without) whose
    // own timer or action is next in line: that one is skipped, never run on freed memory, and
    // the one after it still runs.
    auto scene = runScene();
    auto killer = engine::Node::create();
    scene->addChild(killer);
    std::vector<std::string> ran;
    std::weak_ptr<engine::Node> timerVictim, actionVictim;
    {
        auto victim = engine::Node::create();
        scene->addChild(victim);
        timerVictim = victim;
        auto other = engine::Node::create();
        scene->addChild(other);
        actionVictim = other;
    }
    killer->scheduleOnce("free", [&](float) {
        ran.push_back("killer timer");
        timerVictim.lock()->removeFromParent(true);
    }, 0);
    timerVictim.lock()->schedule("tick", [&](float) { ran.push_back("victim timer"); }, 0);
    killer->schedule("after", [&](float) { ran.push_back("after timer"); }, 0);

    killer->runAction(engine::CallFunc::create([&] {
        ran.push_back("killer action");
        actionVictim.lock()->removeFromParent(false);
    }));
    actionVictim.lock()->runAction(engine::CallFunc::create([&] { ran.push_back("victim action"); }));
    auto last = engine::Node::create();
    scene->addChild(last);
    last->runAction(engine::CallFunc::create([&] { ran.push_back("after action"); }));

    frames(2);
    EXPECT_TRUE(timerVictim.expired());
    EXPECT_TRUE(actionVictim.expired());
    EXPECT_EQ(ran, (std::vector<std::string>{"killer action", "after action", "killer timer", "after timer"}));
}

TEST_F(NodeLifecycleTest, ReplacingTheSceneExitsAndCleansTheOldTree) {
    auto first = runScene();
    auto node = engine::Node::create();
    first->addChild(node);
    int ticks = 0;
    node->schedule("tick", [&](float) { ++ticks; }, 0);
    controller().replaceScene(engine::Scene::create());
    frames(1);
    EXPECT_FALSE(node->isRunning());
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(ticks, 0);
}

}  // namespace
