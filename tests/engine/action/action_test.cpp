// Timed actions on the virtual clock (dt = 1/60 s): start values are read at start, the first
// frame counts no time, sequences carry leftover time, spawns end with their longest part, and
// remove-self may free the node in the middle of a sequence.
#include "engine/action/action.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "engine/action/action_manager.h"
#include "engine/runtime/scene_controller.h"
#include "tests/engine/support/engine_test.h"

namespace {

using engine::Vec2;

// Durations given as multiples of this stay whole numbers of clock steps, so the expected values
// below can be counted in frames.
constexpr float kF = 1.0f / 60.0f;  // one frame

// The node is held twice, by the fixture and by the scene. A test that wants to see it freed has
// to reset the fixture's pointer first, as the RemoveSelf test does.
class ActionTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = engine::Node::create();
        scene->addChild(node);
    }
    /// Runs frames until the node has no action left; returns the index of the frame in which it
    /// finished (frame 0 is the first one after runAction), or -1.
    int framesUntilDone(const std::function<void(int frame)>& eachFrame = nullptr, int limit = 600) {
        // The limit keeps an endless action from hanging the test: the loop gives up and the
        // result is -1.
        for (int frame = 0; frame < limit; ++frame) {
            frames(1);
            // Called before the check, so the finishing frame is seen too: an action done in frame
            // 3 gives four calls, for frames 0 to 3.
            if (eachFrame) eachFrame(frame);
            if (node->numberOfRunningActions() == 0) return frame;
        }
        return -1;
    }
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<engine::Node> node;
};

// runAction reads (50, 0), so the later move to 60 is overwritten in the first frame. After 15
// more frames 0.25 s of 0.5 s have passed: 50 + (100 - 50) * 0.5 = 75. A start read at the first
// frame would give 80 instead.
TEST_F(ActionTest, StartValuesAreReadWhenTheActionStartsNotWhenBuilt) {
    auto move = engine::MoveTo::create(0.5f, {100, 0});
    node->setPosition(50, 0);
    node->runAction(move);
    node->setPosition(60, 0);  // too late: the action has read (50, 0) already
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0)) << "the first frame counts no time";
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75);
}

// make is a function so that the action is built inside the test body, not while the case table is
// registered. doneFrame counts from 0, as framesUntilDone does, and since frame 0 adds no time it
// equals the duration in seconds times 60.
struct TimingCase {
    const char* name;
    std::function<std::shared_ptr<engine::Action>()> make;
    int doneFrame;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class ActionTimingTest : public ActionTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTimingTest, FinishesInTheExpectedFrame) {
    node->runAction(GetParam().make());
    EXPECT_EQ(framesUntilDone(), GetParam().doneFrame);
}

// Half a second is 30 frames, so those cases end in frame 30, and three rounds of 0.1 s end in
// frame 18. Anything without duration, including an empty sequence and a repeat of zero rounds,
// ends in frame 0, the first update after runAction.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionTimingTest,
    testing::Values(
        TimingCase{"moveHalfSecond", [] { return engine::MoveTo::create(0.5f, {1, 1}); }, 30},
        TimingCase{"zeroDuration", [] { return engine::MoveTo::create(0, {1, 1}); }, 0},
        TimingCase{"oneFrame", [] { return engine::DelayTime::create(kF); }, 1},
        TimingCase{"sequenceOfHalves",
                   [] {
                       // 15 + 15 frames. The frame without time is granted once for the whole
                       // sequence; if the second move had one of its own, this would end in frame
                       // 31.
                       return engine::Sequence::create(
                           {engine::MoveTo::create(0.25f, {1, 0}), engine::MoveTo::create(0.25f, {2, 0})});
                   },
                   30},
        TimingCase{"sequenceWithInstants",
                   [] {
                       // The calls take no frame of their own: only the 0.1 s and 0.4 s delays
                       // count, 6 + 24 frames.
                       return engine::Sequence::create({engine::CallFunc::create([] {}),
                                                        engine::DelayTime::create(0.1f),
                                                        engine::CallFunc::create([] {}),
                                                        engine::DelayTime::create(0.4f)});
                   },
                   30},
        TimingCase{"spawnLastsAsLongAsItsLongest",
                   [] {
                       // The rotation is over after 15 frames, but the spawn stays running until
                       // the move ends at 30.
                       return engine::Spawn::create(
                           {engine::RotateTo::create(0.25f, 90), engine::MoveTo::create(0.5f, {3, 3})});
                   },
                   30},
        TimingCase{"repeatThreeTimes", [] { return engine::Repeat::create(engine::RotateBy::create(0.1f, 10), 3); },
                   18},
        TimingCase{"repeatZeroTimes", [] { return engine::Repeat::create(engine::RotateBy::create(0.1f, 10), 0); }, 0},
        TimingCase{"emptySequence", [] { return engine::Sequence::create({}); }, 0}),
    [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(ActionTest, InBetweenValuesRoundEachStepAsWritten) {
    // from + (to - from) * t with each operation rounded on its own, never fused into one
    // multiply-add: a CPU with fused instructions then lands on the same pixels as one without.
    // Each case is one where the fused result differs in the last bit.
    struct Case {
        float from, to, t;
    } cases[] = {{3.3f, -7.9f, 0.77f}, {3.3f, -7.9f, 0.1f}, {-40.25f, 77.7f, 0.35f},
                 {100.7f, -3.1f, 0.9f}, {0.3f, 1.7f, 0.35f}};
    for (const Case& c : cases) {
        // volatile makes each result a stored float, which stops the compiler from fusing the
        // multiplication and the addition in the expected value itself.
        volatile float difference = c.to - c.from;
        volatile float scaled = difference * c.t;
        const float expected = c.from + scaled;
        // Both properties go back to the start value before each case, because start() reads them
        // from the node. The actions are driven by hand here, without the manager: update takes
        // the progress from 0 to 1, not seconds, so c.t is passed on unchanged by any clock
        // arithmetic.
        node->setPosition(c.from, c.from);
        node->setScale(c.from, c.from);
        auto move = engine::MoveTo::create(1, Vec2(c.to, c.to));
        move->start(node.get());
        move->update(c.t);
        auto scale = engine::ScaleTo::create(1, c.to, c.to);
        scale->start(node.get());
        scale->update(c.t);
        // Compared exactly on purpose: the two ways of rounding differ in the last bit, which a
        // float tolerance would accept.
        EXPECT_EQ(node->getPosition().x, expected) << c.from << " to " << c.to << " at " << c.t;
        EXPECT_EQ(node->getPosition().y, expected) << c.from << " to " << c.to << " at " << c.t;
        EXPECT_EQ(node->getScaleX(), expected) << c.from << " to " << c.to << " at " << c.t;
    }
}

TEST_F(ActionTest, SequencesCarryLeftoverTimeIntoTheNextAction) {
    // 0.025 s = 1.5 frames: the move gets the half frame the delay did not use.
    node->runAction(engine::Sequence::create({engine::DelayTime::create(0.025f), engine::MoveTo::create(0.025f, {9, 0})}));
    // One position per frame. The times are 0, 1, 2 and 3 frames; the delay ends at 1.5, so at 2
    // the move is 0.5 of its 1.5 frames in, 9 / 3 = 3, and at 3 it is done. Dropping the leftover
    // half frame would give 0 at xs[2].
    std::vector<float> xs;
    const int done = framesUntilDone([&](int) { xs.push_back(node->getPositionX()); });
    EXPECT_EQ(done, 3);
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_EQ(xs[1], 0);
    EXPECT_NEAR(xs[2], 3, 1e-4);
    EXPECT_EQ(xs[3], 9);
}

// The call between the moves lifts the node to y = 50, and the second move must start from there.
// Three of its six frames later y is half way from 50 to 0, which is 25, while x stays at 10
// because start and target agree.
TEST_F(ActionTest, EachPartOfASequenceReadsItsStartValuesWhenItStarts) {
    node->runAction(engine::Sequence::create({
        engine::MoveTo::create(6 * kF, {10, 0}),
        engine::CallFunc::create([this] { node->setPosition(node->getPositionX(), 50); }),
        engine::MoveTo::create(6 * kF, {10, 0}),
    }));
    frames(10);  // 0.15 s: first move done at frame 6, second one half way at frame 9
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 25);
}

// The 0.25 s rotation takes 15 frames and the 0.5 s move 30. After 7 frames the angle is 90 * 7 /
// 15 = 42; after 15 it is exactly 90 with the move half way. The last check shows that a finished
// part neither overshoots nor runs again while the longer one goes on.
TEST_F(ActionTest, SpawnPartsFinishAtTheirOwnEnd) {
    node->runAction(engine::Spawn::create({engine::RotateTo::create(0.25f, 90), engine::MoveTo::create(0.5f, {30, 0})}));
    frames(8);  // 7 frames of time
    EXPECT_FLOAT_EQ(node->getRotation(), 90 * 7 / 15.0f);
    frames(8);  // 15 frames
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    frames(15);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getRotation(), 90);
}

// 0.1 s is 6 frames, so four calls of the clock give 3 frames of time, the middle of each part.
// Opacity goes from 200 to 100 there, and the two scale axes go from 1 to 2 and 3. The end values
// are compared exactly, since the last update must land on the target.
TEST_F(ActionTest, ValuesRunLinearlyFromWhereTheNodeIs) {
    node->setRotation(350);
    node->setOpacity(200);
    node->setScale(1);
    node->runAction(engine::Spawn::create({engine::RotateTo::create(0.1f, 10), engine::FadeOut::create(0.1f),
                                           engine::ScaleTo::create(0.1f, 3, 5)}));
    frames(4);  // half way
    EXPECT_FLOAT_EQ(node->getRotation(), 180) << "no wrapping: straight from 350 down to 10";
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3);
    frames(3);
    EXPECT_EQ(node->getRotation(), 10);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getScaleX(), 3);
    EXPECT_EQ(node->getScaleY(), 5);
}

// A round turns 10 degrees in 6 frames, and each round adds to the angle the last one left, 30 in
// the end. Frames 0 to 6 are used up by the first check, so the finish in frame 18 is index 11 of
// the frames counted afterwards.
TEST_F(ActionTest, RepeatsRestartWithFreshStartValues) {
    node->runAction(engine::Repeat::create(engine::RotateBy::create(0.1f, 10), 3));
    frames(7);
    EXPECT_FLOAT_EQ(node->getRotation(), 10);
    EXPECT_EQ(framesUntilDone(), 11);
    EXPECT_FLOAT_EQ(node->getRotation(), 30);

    int calls = 0;
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(0.1f), engine::CallFunc::create([&] { ++calls; })})));
    // 60 frames of time are ten rounds of 6, so the counter reaches 10 and the action is still
    // running. It captures calls by reference, which must outlive these frames.
    frames(61);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RemoveSelfInASequenceFreesTheNodeAndStopsTheRest) {
    auto other = engine::Node::create();
    scene->addChild(other);
    other->runAction(engine::MoveTo::create(0.5f, {30, 0}));
    bool after = false;
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f), engine::RemoveSelf::create(), engine::CallFunc::create([&] { after = true; })}));
    // Without this reset the fixture would keep the node alive and the last strong reference would
    // not go with the scene's.
    std::weak_ptr<engine::Node> watch = node;
    node.reset();
    // Five frames of time, one short of the delay: the node is still in the scene. The next frame
    // reaches 0.1 s, and the removal then frees the node while its own sequence is being updated.
    frames(6);
    EXPECT_FALSE(watch.expired());
    frames(1);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(after) << "removing with cleanup stops the sequence";
    EXPECT_EQ(scene->getChildren().size(), 1u);
    // The other node's action went on in the same updates, nothing skipped.
    EXPECT_FLOAT_EQ(other->getPositionX(), 6);
}

// The call stops an action of another node and the sequence it belongs to, both during the
// manager's pass. The other node started first and moves 1 a frame; it has had its second frame of
// time when the call comes, so it stays at 2.
TEST_F(ActionTest, ActionsMayStopOthersAndThemselvesWhileRunning) {
    auto other = engine::Node::create();
    scene->addChild(other);
    engine::Action* otherMove = other->runAction(engine::MoveTo::create(1, {60, 0}));
    node->runAction(engine::Sequence::create({engine::DelayTime::create(2 * kF), engine::CallFunc::create([&] {
                                                  other->stopAction(otherMove);
                                                  node->stopAllActions();
                                              }),
                                              engine::CallFunc::create([] { FAIL() << "stopped before"; })}));
    frames(5);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(other->getPositionX(), 2);
}

// The frame in which the move is started counts as its frame without time, so the next one already
// moves it by 1 of 3. It does not wait for a second idle frame.
TEST_F(ActionTest, AnActionStartedInsideAnUpdateGetsTimeFromTheNextFrame) {
    auto other = engine::Node::create();
    scene->addChild(other);
    node->runAction(engine::CallFunc::create([&] { other->runAction(engine::MoveTo::create(3 * kF, {3, 0})); }));
    frames(1);  // the call runs and starts the move
    EXPECT_EQ(other->getPositionX(), 0);
    frames(1);
    EXPECT_FLOAT_EQ(other->getPositionX(), 1);
}

// The order is that of each node's first action, and the second move on node adds no entry. The
// longest action ends in the sixth frame, so seven frames are enough to empty the list.
TEST_F(ActionTest, TheManagerListsEachNodeWithARunningActionOnceUntilItsLastEnds) {
    auto other = engine::Node::create();
    scene->addChild(other);
    auto& manager = engine::SceneController::instance().getActionManager();
    node->runAction(engine::MoveTo::create(2 * kF, {2, 0}));
    other->runAction(engine::MoveTo::create(5 * kF, {5, 0}));
    node->runAction(engine::MoveTo::create(5 * kF, {0, 5}));
    EXPECT_EQ(manager.targets(), (std::vector<const engine::Node*>{node.get(), other.get()}));
    other->stopAllActions();
    EXPECT_EQ(manager.targets(), (std::vector<const engine::Node*>{node.get()}));
    frames(7);
    EXPECT_TRUE(manager.targets().empty()) << "finished actions leave no target behind";
}

}  // namespace
