// Scheduler rules on the virtual clock: nothing fires in the frame it was scheduled in, delay 0
// means the next frame, re-scheduling only changes the interval, repeats count as documented,
// and callbacks may unschedule themselves and others mid-update.
#include "engine/runtime/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Scheduler;

// Drives a Scheduler by hand with fixed time steps, so that a number of update calls stands for a
// number of frames. A timer is known by its target's address together with a key, and callbacks
// record into locals what fired and when. Frames are counted from 0, the update that only starts a
// new timer's clock, so a timer of n frames is expected at frame n, after n + 1 updates. Most
// tests share the fixture's scheduler and target, while the table of intervals builds a new
// scheduler for each case.
constexpr float kF = 1.0f / 60.0f;

class SchedulerTest : public testing::Test {
protected:
    /// Runs n updates of dt.
    void run(int n, float dt = kF) {
        for (int i = 0; i < n; ++i) scheduler.update(dt);
    }
    Scheduler scheduler;
    // The value is never read; only the address tells this target from another.
    int owner = 0;  // any address serves as a target
    const void* target = &owner;
};

TEST_F(SchedulerTest, AOneShotOfDelayZeroRunsAtTheNextFrameOnly) {
    int calls = 0;
    scheduler.scheduleOnce(target, "once", [&](float) { ++calls; }, 0);
    run(1);
    EXPECT_EQ(calls, 0) << "not in the frame it was scheduled in";
    run(1);
    EXPECT_EQ(calls, 1);
    run(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scheduler.isScheduled(target, "once"));
}

TEST_F(SchedulerTest, AOneShotScheduledFromACallbackAlsoRunsAtTheNextFrame) {
    std::vector<int> log;
    int frame = 0;
    scheduler.scheduleOnce(target, "first", [&](float) {
        log.push_back(frame);
        // The frame whose callback schedules this counts as its scheduling frame, so it fires in
        // frame 2, with no further frame lost to starting its clock.
        scheduler.scheduleOnce(target, "second", [&](float) { log.push_back(frame); }, 0);
    }, 0);
    for (frame = 0; frame < 4; ++frame) scheduler.update(kF);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, HalfASecondIsThirtyFramesExactly) {
    int firedAt = -1;
    int frame = 0;
    // 0.5 s at 60 frames a second is 30 steps. Thirty added floats need not sum to exactly 0.5, so
    // a strict comparison could slip to frame 31.
    scheduler.scheduleOnce(target, "half", [&](float) { firedAt = frame; }, 0.5f);
    // Frame 0 is the one it was scheduled in; time counts from frame 1.
    for (frame = 0; frame <= 40; ++frame) scheduler.update(kF);
    EXPECT_EQ(firedAt, 30);
}

TEST_F(SchedulerTest, ReschedulingAKeyOnlyUpdatesItsInterval) {
    int once = 0;
    scheduler.scheduleOnce(target, "once", [&](float) { ++once; }, 0.5f);
    run(20);
    // Neither restarted (it still fires at frame 30) nor doubled (once only).
    scheduler.scheduleOnce(target, "once", [&](float) { once += 100; }, 0.5f);
    // Covers frames 20 to 29; the single update after it is frame 30.
    run(10);
    EXPECT_EQ(once, 0);
    run(1);
    EXPECT_EQ(once, 1);
    run(40);
    EXPECT_EQ(once, 1);

    int ticks = 0;
    scheduler.schedule(target, "tick", [&](float) { ++ticks; }, 0.1f);
    run(13);
    EXPECT_EQ(ticks, 2);  // frames 6 and 12
    scheduler.schedule(target, "tick", [&](float) { ticks += 100; }, 0.05f);
    // Frames 13 to 18. The new interval is three frames and counts on from the tick at 12, giving
    // 15 and 18.
    run(6);
    EXPECT_EQ(ticks, 4) << "same callback, new interval";
}

TEST_F(SchedulerTest, IntervalsRepeatsAndDelays) {
    struct Case {
        const char* name;
        float interval;
        // Counts the firings after the first, so 2 means three in all and 0 means one.
        unsigned repeat;
        // Stands in for the first interval and is not added to it: a delay of 5 frames with an
        // interval of 2 fires at 5, 7 and 9.
        float delay;
        std::vector<int> frames;
    } cases[] = {
        {"everyFrame", 0, Scheduler::kRepeatForever, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"everyThreeFrames", 3 * kF, Scheduler::kRepeatForever, 0, {3, 6, 9}},
        {"oncePlusTwoRepeats", 2 * kF, 2, 0, {2, 4, 6}},
        {"delayedThenEvery", 2 * kF, Scheduler::kRepeatForever, 5 * kF, {5, 7, 9}},
        {"delayedOnce", 0, 0, 4 * kF, {4}},
    };
    for (const Case& c : cases) {
        // A new scheduler per case makes frame 0 the scheduling frame for each timer and leaves
        // nothing over from the case before.
        Scheduler s;
        std::vector<int> fired;
        int frame = 0;
        s.schedule(target, c.name, [&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay);
        for (frame = 0; frame <= 10; ++frame) s.update(kF);
        EXPECT_EQ(fired, c.frames) << c.name;
    }
}

TEST_F(SchedulerTest, CallbacksGetTheTimeSinceTheyLastFired) {
    std::vector<float> dts;
    scheduler.schedule(target, "tick", [&](float dt) { dts.push_back(dt); }, 0.1f);
    run(13);
    ASSERT_EQ(dts.size(), 2u);
    // The callback gets the six frames' time added up, not the last step of 1/60. The sum is of
    // floats, hence the tolerance.
    EXPECT_NEAR(dts[0], 0.1f, 1e-6);
    EXPECT_NEAR(dts[1], 0.1f, 1e-6);
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleItselfAndOthersMidUpdate) {
    std::vector<std::string> log;
    int other = 0;
    // All five have interval 0 and so are due in the same frame, where they run in the order they
    // were scheduled.
    scheduler.schedule(target, "a", [&](float) { log.push_back("a"); }, 0);
    scheduler.schedule(target, "b", [&](float) {
        log.push_back("b");
        scheduler.unschedule(target, "b");
        scheduler.unschedule(target, "c");
        scheduler.unscheduleAllForTarget(&other);
    }, 0);
    scheduler.schedule(target, "c", [&](float) { log.push_back("c"); }, 0);
    scheduler.schedule(&other, "d", [&](float) { log.push_back("d"); }, 0);
    scheduler.schedule(target, "e", [&](float) { log.push_back("e"); }, 0);
    run(3);
    // Frame 0 counts no time; in frame 1 b removes c and d before their turn, nobody is skipped
    // or run twice; from then on a and e go on.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "e", "a", "e"}));
    EXPECT_FALSE(scheduler.isScheduled(target, "b"));
    EXPECT_TRUE(scheduler.isScheduled(target, "a"));
}

TEST_F(SchedulerTest, UnschedulingThenReschedulingInOneCallbackMakesANewTimer) {
    int calls = 0;
    scheduler.schedule(target, "self", [&](float) {
        ++calls;
        // Must come first: with the key still taken, scheduleOnce would only change the interval
        // and keep the old callback. The closure also reads its captures after this call, so it
        // has to outlive its own timer.
        scheduler.unschedule(target, "self");
        scheduler.scheduleOnce(target, "self", [&](float) { calls += 10; }, 0);
    }, 0);
    run(2);
    EXPECT_EQ(calls, 1);
    run(1);
    EXPECT_EQ(calls, 11);
}

TEST_F(SchedulerTest, PausedTargetsWaitAndResumeWhereTheyWere) {
    int ticks = 0;
    // The final true starts the target paused.
    scheduler.schedule(target, "tick", [&](float) { ++ticks; }, 3 * kF, Scheduler::kRepeatForever, 0, true);
    EXPECT_TRUE(scheduler.isTargetPaused(target));
    run(10);
    EXPECT_EQ(ticks, 0);
    scheduler.resumeTarget(target);
    // Three updates are enough for the three-frame interval, so the one that starts the clock was
    // already spent while paused.
    run(3);
    EXPECT_EQ(ticks, 1);
    scheduler.pauseTarget(target);
    run(2);
    scheduler.resumeTarget(target);
    // The two updates made while paused counted for nothing. These two bring the timer to two of
    // its three frames, and the next one fires it.
    run(2);
    EXPECT_EQ(ticks, 1);
    run(1);
    EXPECT_EQ(ticks, 2);
    scheduler.unscheduleAllForTarget(target);
    // Removing a target's timers also forgets that it was paused.
    EXPECT_FALSE(scheduler.isTargetPaused(target));
    EXPECT_FALSE(scheduler.isScheduled(target, "tick"));
}

TEST_F(SchedulerTest, TargetsAreListedOnceEachWhileTheyHaveATimer) {
    int other = 0;
    scheduler.schedule(target, "tick", [](float) {}, 0);
    scheduler.scheduleOnce(&other, "once", [](float) {}, 0);
    scheduler.schedule(target, "tock", [](float) {}, 1);
    // Ordered by each target's first timer; the second timer on the same target adds no second
    // entry.
    EXPECT_EQ(scheduler.targets(), (std::vector<const void*>{target, &other}));
    run(2);  // the one-shot fires and is gone
    EXPECT_EQ(scheduler.targets(), (std::vector<const void*>{target}));
    scheduler.unscheduleAllForTarget(target);
    EXPECT_TRUE(scheduler.targets().empty());
}

}  // namespace
