// The time-lapse recorder on the virtual clock: a frame drawer offers a synthetic window each
// frame, as a front end offers its composed frame. Sampling every half second, delays taken from
// the game clock, only the changed region kept, unchanged samples folded into the frame before,
// the last frame equal to the window at the end scaled down, the bounds on frames and bytes (the
// last frame still kept), the worker's output equal to the immediate one's, the same file in either
// pixel order, and starting over.
#include "engine/render/time_lapse_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "engine/base/paths.h"
#include "engine/render/box_downscale.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/scene.h"
#include "tests/support/apng_reader.h"
#include "tests/support/scoped_pixel_order.h"
#include "tests/support/clean_engine.h"

namespace {

using Recorder = engine::TimeLapseRecorder;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWindow = 64;  // 16 x 16 once scaled down by 4

/// An opaque window: grey, with a white 4 x 4 block (one pixel once scaled) at `step`'s place.
engine::Image windowAt(int step, int width = kWindow, int height = kWindow) {
    engine::Image image(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 60;
        image.pixels[i + 3] = 255;
    }
    const int bx = (step * 4) % width, by = ((step * 4) / width * 4) % height;
    for (int y = by; y < by + 4; ++y)
        for (int x = bx; x < bx + 4; ++x) std::fill_n(image.row(y) + x * 4, 3, uint8_t{250});
    return image;
}

engine::Image noise(std::mt19937& random, int size) {
    engine::Image image(size, size);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = (i % 4 == 3) ? 255 : random() & 0xff;
    return image;
}

class TimeLapseRecorderTest : public testsupport::CleanEngineTest {
protected:
    /// Runs `frames` frames of the virtual clock; each offers window(frame number) to `recorder`.
    /// `settle`: the worker catches up after each frame, as it does between real frames 16 ms apart
    /// (the virtual clock runs frames faster than it compresses).
    void run(Recorder& recorder, int frames, bool settle = false) {
        for (int i = 0; i < frames; ++i) {
            engine::SceneController::instance().mainLoop(kFrame);
            if (settle) recorder.waitUntilIdle();
        }
    }
    void drawWith(Recorder& recorder, std::function<engine::Image(long long frame)> window) {
        auto& controller = engine::SceneController::instance();
        if (!controller.getRunningScene()) controller.runWithScene(engine::Scene::create());
        last_ = {};
        controller.setFrameDrawer([&recorder, window, this, &controller](engine::Scene&) {
            last_ = window(controller.frameCount());
            recorder.offerFrame(last_, controller.totalTime());
        });
    }
    double now() const { return engine::SceneController::instance().totalTime(); }
    testsupport::ApngRead finishAndRead(Recorder& recorder, const std::string& path = "") {
        recorder.finish(path);
        run(recorder, 1);
        const auto bytes = recorder.waitForApng();
        if (!bytes) {
            testsupport::ApngRead none;
            none.error = "no APNG";
            return none;
        }
        return testsupport::readApng(*bytes);
    }
    /// The window at the last frame offered, scaled as the recorder scales (straight alpha is the
    /// same as premultiplied for opaque pixels).
    std::vector<uint8_t> lastWindowScaled(int factor = 4) const {
        engine::Image scaled;
        engine::downscaleByBlocks(last_, factor, scaled);
        return {scaled.pixels.begin(), scaled.pixels.end()};
    }
    engine::Image last_;
};

TEST_F(TimeLapseRecorderTest, SamplesEveryHalfSecondWithDelaysFromTheClock) {
    Recorder recorder(Recorder::Mode::Immediate);
    drawWith(recorder, [](long long frame) { return windowAt(static_cast<int>(frame / 30)); });
    recorder.start(now());
    run(recorder, 91);  // samples at frames 0, 30, 60 and 90
    EXPECT_EQ(recorder.frameCount(), 4);
    EXPECT_EQ(recorder.state(), Recorder::State::Recording);
    const testsupport::ApngRead read = finishAndRead(recorder);  // the last at frame 91
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(recorder.state(), Recorder::State::Finished);
    EXPECT_EQ(read.width, kWindow / 4);
    EXPECT_EQ(read.height, kWindow / 4);
    ASSERT_EQ(read.frames.size(), 4u);  // frame 91 shows what frame 90 showed: folded into it
    const double delays[] = {0.5, 0.5, 0.5, 0.017 + 2.0};
    for (std::size_t i = 0; i < read.frames.size(); ++i)
        EXPECT_NEAR(read.frames[i].delaySeconds(), delays[i], 1e-9) << "frame " << i;
    // Only what changed: the block left one pixel and went to the next.
    EXPECT_EQ(read.frames[1].x, 0);
    EXPECT_EQ(read.frames[1].y, 0);
    EXPECT_EQ(read.frames[1].width, 2);
    EXPECT_EQ(read.frames[1].height, 1);
    EXPECT_EQ(read.frames.back().canvas, lastWindowScaled());
}

TEST_F(TimeLapseRecorderTest, AStillWindowIsOneFrameAsLongAsTheTimeLapse) {
    Recorder recorder(Recorder::Mode::Immediate);
    drawWith(recorder, [](long long) { return windowAt(3); });
    recorder.start(now());
    run(recorder, 180);
    const testsupport::ApngRead read = finishAndRead(recorder);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.frames.size(), 1u);
    EXPECT_NEAR(read.frames[0].delaySeconds(), 3.0 + 2.0, 1e-9);
    EXPECT_EQ(read.frames[0].canvas, lastWindowScaled());
}

TEST_F(TimeLapseRecorderTest, TheLastFrameIsTheWindowAtTheEndEvenBetweenSamples) {
    Recorder recorder(Recorder::Mode::Immediate);
    drawWith(recorder, [](long long frame) { return windowAt(static_cast<int>(frame)); });
    recorder.start(now());
    run(recorder, 40);
    const testsupport::ApngRead read = finishAndRead(recorder);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.frames.size(), 3u);  // frames 0, 30 and the end at 40
    EXPECT_NEAR(read.frames[1].delaySeconds(), 10.0 / 60.0, 0.001);
    EXPECT_EQ(read.frames.back().canvas, lastWindowScaled());
}

TEST_F(TimeLapseRecorderTest, TheFrameBoundStopsSamplingButKeepsTheEnd) {
    engine::TimeLapseDef def;
    def.maxFrames = 5;
    Recorder recorder(Recorder::Mode::Immediate, def);
    drawWith(recorder, [](long long frame) { return windowAt(static_cast<int>(frame)); });
    recorder.start(now());
    run(recorder, 60 * 20);
    EXPECT_EQ(recorder.frameCount(), 4);  // one place is kept for the end
    EXPECT_FALSE(recorder.wantsFrame(now()));
    const testsupport::ApngRead read = finishAndRead(recorder);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.frames.size(), 5u);
    EXPECT_EQ(read.frames.back().canvas, lastWindowScaled());
    EXPECT_NEAR(read.frames[3].delaySeconds(), 20.0 - 1.5, 0.001);  // the fourth lasts to the end
}

TEST_F(TimeLapseRecorderTest, TheByteBoundHoldsWhateverTheFramesCost) {
    engine::TimeLapseDef def;
    def.maxBytes = 40000;
    Recorder recorder(Recorder::Mode::Immediate, def);
    std::mt19937 random(3);
    // Noise does not compress: each sample costs about 64 * 64 * 4 bytes.
    engine::Image current;
    drawWith(recorder, [&random, &current](long long frame) {
        if (frame % 30 == 0) current = noise(random, 256);  // new at each sample
        return current;
    });
    recorder.start(now());
    run(recorder, 60 * 30);
    const std::size_t frameBytes = 64 * 64 * 4 + 64 * 8;
    EXPECT_LE(recorder.heldBytes(), def.maxBytes + frameBytes);
    EXPECT_GE(recorder.heldBytes(), def.maxBytes);
    const int kept = recorder.frameCount();
    EXPECT_LT(kept, 60);
    const testsupport::ApngRead read = finishAndRead(recorder);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(static_cast<int>(read.frames.size()), kept + 1);
    EXPECT_EQ(read.frames.back().canvas, lastWindowScaled());
}

TEST_F(TimeLapseRecorderTest, TheWorkerWritesWhatTheImmediateRecorderWrites) {
    auto record = [this](Recorder::Mode mode) {
        engine::SceneController::instance().reset();
        Recorder recorder(mode);
        drawWith(recorder, [](long long frame) { return windowAt(static_cast<int>(frame / 7)); });
        recorder.start(now());
        run(recorder, 300, true);
        EXPECT_EQ(recorder.skippedSamples(), 0);
        recorder.finish("");
        run(recorder, 1);
        const auto bytes = recorder.waitForApng();
        engine::SceneController::instance().setFrameDrawer(nullptr);
        return bytes ? *bytes : std::vector<uint8_t>{};
    };
    const std::vector<uint8_t> immediate = record(Recorder::Mode::Immediate);
    const std::vector<uint8_t> background = record(Recorder::Mode::Background);
    ASSERT_FALSE(immediate.empty());
    EXPECT_EQ(background, immediate);
    EXPECT_EQ(testsupport::readApng(background).frames.size(), 11u);  // 0, 30, ..., 270, the end at 300
}

// The APNG leaves the process as R, G, B, A: frames held in B, G, R, A (the same windows with red
// and blue exchanged) give the very same file, compressed at once or on the worker.
class TimeLapseOrderTest : public TimeLapseRecorderTest {
protected:
    std::vector<uint8_t> record(Recorder::Mode mode, engine::PixelOrder order) {
        engine::SceneController::instance().reset();
        testsupport::ScopedPixelOrder scoped(order);
        Recorder recorder(mode);
        drawWith(recorder, [order](long long frame) {
            std::mt19937 random(static_cast<unsigned>(frame / 20));
            engine::Image window = noise(random, kWindow);
            if (order == engine::PixelOrder::Bgra)
                engine::swapRedAndBlue(window.pixels.data(), window.pixels.data(), window.pixels.size() / 4);
            return window;
        });
        recorder.start(now());
        run(recorder, 120, true);
        recorder.finish("");
        run(recorder, 1);
        const auto bytes = recorder.waitForApng();
        engine::SceneController::instance().setFrameDrawer(nullptr);
        return bytes ? *bytes : std::vector<uint8_t>{};
    }
    void expectTheSameInEitherOrder(Recorder::Mode mode) {
        const std::vector<uint8_t> rgba = record(mode, engine::PixelOrder::Rgba);
        ASSERT_FALSE(rgba.empty());
        EXPECT_EQ(record(mode, engine::PixelOrder::Bgra), rgba);
    }
};

TEST_F(TimeLapseOrderTest, TheSameWindowsInEitherPixelOrderGiveTheSameApng) {
    expectTheSameInEitherOrder(Recorder::Mode::Immediate);
}

TEST_F(TimeLapseOrderTest, TheWorkerWritesTheSameApngInEitherPixelOrder) {
    expectTheSameInEitherOrder(Recorder::Mode::Background);
}

TEST_F(TimeLapseRecorderTest, FinishWritesTheFileAndStartingOverDropsTheOld) {
    Recorder recorder(Recorder::Mode::Immediate);
    drawWith(recorder, [](long long frame) { return windowAt(static_cast<int>(frame / 30)); });
    recorder.finish("ignored");  // nothing is recording: nothing happens
    EXPECT_EQ(recorder.state(), Recorder::State::Off);
    run(recorder, 30);
    EXPECT_EQ(recorder.frameCount(), 0);

    recorder.start(now());
    run(recorder, 61);
    EXPECT_EQ(recorder.frameCount(), 3);
    recorder.start(now());  // the player left the title again
    EXPECT_EQ(recorder.frameCount(), 0);
    run(recorder, 31);
    const std::string path = engine::joinPath(engine::writableDirectory(), "lapse.png");
    const testsupport::ApngRead read = finishAndRead(recorder, path);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.frames.size(), 2u);  // frames 91 and 121; the end at 122 shows what 121 did
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, *recorder.apng());

    recorder.stop();
    EXPECT_EQ(recorder.state(), Recorder::State::Off);
    EXPECT_EQ(recorder.apng(), nullptr);
    EXPECT_EQ(recorder.frameCount(), 0);
}

}  // namespace
