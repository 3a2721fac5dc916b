// The time-lapse fed off the frame loop: a frame it wants is taken on another thread, one it does
// not want starts none, settle() waits until the sample was taken (the frame may change after it),
// and the time-lapse comes out byte for byte as when every frame is offered on the loop itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/services/services.h"
#include "platform/desktop/time_lapse_feeder.h"

namespace {

void paint(engine::Image& frame, unsigned seed) {
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = i % 4 == 3 ? 255 : random() & 0xff;
}

class TimeLapseFeederTest : public testing::Test {
protected:
    void TearDown() override { engine::installTimeLapse(nullptr); }

    /// The APNG of ten frames, one every half second of game time with five frames between (which
    /// the time-lapse does not want), each frame painted anew after the last offer settled.
    static std::vector<uint8_t> timeLapse(bool fed) {
        engine::installTimeLapse(std::make_unique<engine::TimeLapseRecorder>(engine::TimeLapseRecorder::Mode::Immediate));
        engine::TimeLapseRecorder& lapse = engine::timeLapse();
        lapse.start(0.0);
        platform::TimeLapseFeeder feeder;
        engine::Image frame(64, 48);
        int threadsStarted = 0;
        for (int i = 0; i <= 60; ++i) {
            const double now = i / 12.0;
            if (i == 60) lapse.finish("");
            feeder.settle();
            paint(frame, static_cast<unsigned>(i));
            if (fed) {
                feeder.offer(frame, now);
                threadsStarted += feeder.busy();
            } else {
                lapse.offerFrame(frame, now);
            }
        }
        feeder.settle();
        if (fed) {
            EXPECT_EQ(threadsStarted, 11);  // the frames at 0, 0.5, ... 4.5 and the last
        }
        const auto apng = lapse.waitForApng();
        return apng ? *apng : std::vector<uint8_t>();
    }
};

TEST_F(TimeLapseFeederTest, feedingOffTheLoopMakesTheSameTimeLapse) {
    const std::vector<uint8_t> onTheLoop = timeLapse(false);
    ASSERT_FALSE(onTheLoop.empty());
    EXPECT_EQ(timeLapse(true), onTheLoop);
}

TEST_F(TimeLapseFeederTest, aFrameNotWantedStartsNoThread) {
    engine::installTimeLapse(std::make_unique<engine::TimeLapseRecorder>(engine::TimeLapseRecorder::Mode::Immediate));
    platform::TimeLapseFeeder feeder;
    engine::Image frame(8, 8);
    feeder.offer(frame, 0.0);  // not recording
    EXPECT_FALSE(feeder.busy());
    engine::timeLapse().start(0.0);
    feeder.offer(frame, 0.0);
    feeder.settle();
    EXPECT_FALSE(feeder.busy());
    EXPECT_EQ(engine::timeLapse().frameCount(), 1);
    feeder.offer(frame, 0.1);  // the next sample is due at 0.5
    EXPECT_FALSE(feeder.busy());
    EXPECT_EQ(engine::timeLapse().frameCount(), 1);
}

}  // namespace
