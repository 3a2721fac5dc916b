// The one process-wide reset: every piece of state the engine keeps for the whole process is
// dirtied through its ordinary API, then engine::resetProcessState must bring each back to what a
// fresh process has.
#include "engine/runtime/process_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/large_block_pool.h"
#include "engine/base/log.h"
#include "engine/base/process_reset.h"
#include "engine/base/random_source.h"
#include "engine/base/worker_pool.h"
#include "engine/render/color_mask.h"
#include "engine/render/pixel_order.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/view.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/services/host.h"
#include "engine/services/host_vm.h"
#include "engine/services/message_box.h"
#include "engine/services/png_saver.h"
#include "engine/services/recording_audio_engine.h"
#include "engine/services/settings_store.h"
#include "tests/engine/services/test_support.h"
#include "tests/engine/support/engine_test.h"

namespace {

/// One piece of process-wide state: how a run leaves it changed, and whether it is as at launch.
/// The pieces are dirtied, then checked, in the table's order; a step of either kind may disturb
/// only pieces listed before it.
struct Piece {
    std::string owner;  ///< the owner that registered the reset of this piece
    // Says in a failure message which piece it was; an owner can have several.
    std::string name;
    // Runs twice in the reset test, so it must work on state that is already dirty.
    std::function<void()> dirty;
    // May use up or change state while looking: it can draw a frame, take a random number or take
    // a saved picture. It also runs before the reset, so it has to cope with the dirty state and
    // return false there.
    std::function<bool()> atLaunch;
};

// Holds the table of pieces and whatever its functions refer to. Those members belong to the
// fixture so that they outlive both the reset and the checks made after it.
class ProcessStateTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The default writable directory, which a reset goes back to, inside this test's scratch.
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = xdg;
        ::setenv("XDG_DATA_HOME", scratch_.path().c_str(), 1);
    }
    // Puts the environment back for later tests in the same process. A variable that was not set
    // is removed again, since an empty value is not the same as none.
    void TearDown() override {
        if (savedXdg_)
            ::setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EngineTest::TearDown();
    }

    // Builds a new table on each call. Its functions refer to this fixture and its controller, so
    // they may be called only while the test is running.
    std::vector<Piece> pieces();

    servicetest::ScratchDirectory scratch_;
    // Empty when the variable was not set before the test.
    std::optional<std::string> savedXdg_;
    // Targets and listeners of the test, alive across the reset.
    int timerOwner_ = 0;
    // Never added to a scene and held by the test, so its action cannot vanish just because a
    // scene was destroyed; the reset itself has to remove it.
    std::shared_ptr<engine::Node> offStage_ = engine::Node::create();
    // Counts the calls to the frame drawer that the test installs.
    int drawn_ = 0;
    int sunk_ = 0;
};

// Does nothing when called. What matters is its type: while it is installed, recordingAudio()
// gives null, which is how the check knows that the audio engine was replaced.
class SilentAudio : public engine::AudioEngine {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void stopBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
};

// Recognised by its type, not its value: the check asks whether the installed source is a
// SeededRandomSource.
struct FixedRandom : engine::RandomSource {
    uint32_t next() override { return 7; }
};

/// An emitter that spends the random source as it runs.
std::shared_ptr<engine::ParticleSystem> emitter() {
    engine::ParticleDescription d;
    d.maxParticles = 10;
    // The half-second update in the table is time for 30 particles at this rate, well above the
    // maximum of 10, so there is plenty to emit.
    d.emissionRate = 60;
    d.particleLifespan = 1;
    // The variance gives each particle's lifetime a random part, so emitting has to draw from the
    // random source.
    d.particleLifespanVariance = 0.5f;
    return engine::ParticleSystem::createWithDescription(d);
}

// Lists each piece with the owner that resets it. The owner strings must match the registered
// names exactly, because another test compares the two sets. A new row belongs after the rows that
// its functions may disturb: the frame drawer's check, for example, runs a scene and a frame, so
// it follows the rows for the scenes and the frame count.
std::vector<Piece> ProcessStateTest::pieces() {
    engine::SceneController& c = controller();
    // Captured by value below because the functions run after pieces() has returned, when this
    // local is gone. The controller can be captured by reference, since c is itself a reference to
    // an object that lives on.
    const void* timerTarget = &timerOwner_;
    return {
        // The scene controller.
        {"scene controller", "frames and time", [&] { frames(3); }, [&] { return c.frameCount() == 0 && c.totalTime() == 0; }},
        {"scene controller", "running scene", [&] { c.runWithScene(engine::Scene::create()); }, [&] { return c.getRunningScene() == nullptr; }},
        {"scene controller", "pending scene", [&] { c.replaceScene(engine::Scene::create()); }, [&] { return !c.hasPendingScene(); }},
        {"scene controller", "timers",
         [&, timerTarget] {
             c.getScheduler().schedule(timerTarget, "tick", [](float) {}, 0);
             // Leaves a second trace besides the timer: the target's paused mark.
             c.getScheduler().pauseTarget(timerTarget);
         },
         [&, timerTarget] {
             // Both traces must be gone; a target still marked as paused counts as not reset even
             // if its timer has been removed.
             return !c.getScheduler().isScheduled(timerTarget, "tick") && !c.getScheduler().isTargetPaused(timerTarget);
         }},
        {"scene controller", "actions", [&] { offStage_->runAction(engine::RotateBy::create(1, 90)); },
         [&] { return offStage_->numberOfRunningActions() == 0; }},
        {"scene controller", "touch listeners",
         [&] { c.getTouchDispatcher().addListenerWithSceneGraphPriority(std::make_shared<engine::TouchListener>(), offStage_.get()); },
         [&] { return c.getTouchDispatcher().listenerCount() == 0; }},
        {"scene controller", "queued touches", [&] { touch(engine::TouchPhase::Began, 5, 5); },
         [&] { return c.getTouchDispatcher().queuedEventCount() == 0; }},
        {"scene controller", "cached textures", [&] { c.getTextureCache().getTexture("missing.png"); },
         [&] { return c.getTextureCache().names().empty(); }},
        {"scene controller", "picture handed over",
         [&] { c.getTextureCache().handOver({scratch_.file("IMAGE.png"), {}, engine::PixelOrder::Rgba, engine::Image(1, 1)}); },
         [&] { return c.getTextureCache().handedOverPath().empty(); }},
        {"scene controller", "assets folder", [&] { c.getTextureCache().setAssetsDirectory("/somewhere/assets"); },
         [&] { return c.getTextureCache().assetsDirectory().empty(); }},
        {"scene controller", "view", [&] { c.setView(engine::View::create("x", {10, 20})); }, [&] { return c.getView() == nullptr; }},
        {"scene controller", "display stats", [&] { c.setDisplayStats(true); }, [&] { return !c.isDisplayStats(); }},
        {"scene controller", "animation interval", [&] { c.setAnimationInterval(0.5); },
         [&] { return c.getAnimationInterval() == 1.0 / 60.0; }},
        {"scene controller", "animation stopped", [&] { c.stopAnimation(); }, [&] { return c.isAnimating(); }},
        {"scene controller", "frame drawer", [&] { c.setFrameDrawer([&](engine::Scene&) { ++drawn_; }); },
         [&] {
             // Runs a frame of its own: only pieces above may be disturbed by it.
             c.startAnimation();
             // The frame needs a scene to draw. It also needs the animation started above, because
             // in the round before the reset an earlier row has stopped it.
             c.runWithScene(engine::Scene::create());
             // Compared with the count just before this frame and not with zero, as the drawer may
             // have been called earlier. If the count stays the same, the test's drawer is no
             // longer installed.
             const int before = drawn_;
             c.mainLoop(enginetest::kFrame);
             return drawn_ == before;
         }},
        // The services.
        {"services", "random source spent", [&] { emitter()->update(0.5f); },
         [&] { return engine::randomSource().next() == engine::SeededRandomSource().next(); }},
        {"services", "random source installed", [&] { engine::installRandomSource(std::make_unique<FixedRandom>()); },
         [&] { return dynamic_cast<engine::SeededRandomSource*>(&engine::randomSource()) != nullptr; }},
        {"services", "audio played",
         [&] {
             // Plays both music and an effect, so that each kind of record read by the check has
             // something to lose.
             engine::audio().playBackgroundMusic("Glow_Parlour.mp3", true);
             engine::audio().playEffect("sound 4.mp3", true, 1, 0, 1);
         },
         [&] {
             // Null while SilentAudio is installed, which is so in the round before the reset,
             // because all pieces are dirtied before the first check. Null therefore counts as not
             // being at launch.
             const engine::RecordingAudioEngine* recorder = engine::recordingAudio();
             return recorder && recorder->musicStarts() == 0 && recorder->playedEffects().empty() &&
                    recorder->activeEffects().empty();
         }},
        {"services", "audio engine installed", [&] { engine::installAudio(std::make_unique<SilentAudio>()); },
         [&] { return engine::recordingAudio() != nullptr; }},
        {"services", "message shown", [&] { engine::messageBox().show("Saved", "Image Saved SUccessfully"); },
         [&] { return engine::recordingMessageBox() && engine::recordingMessageBox()->shown().empty(); }},
        {"services", "host installed",
         [&] {
             // A type of its own, so that the cast to RecordingHost in the check fails for as long
             // as it is installed.
             struct Elsewhere : engine::Host {
                 void handle(engine::HostOperation) override {}
             };
             engine::installHost(std::make_unique<Elsewhere>());
         },
         [&] { return dynamic_cast<engine::RecordingHost*>(&engine::host()) != nullptr; }},
        {"host requests", "host requests", [&] { engine::recordHostRequest("TakeCamera"); }, [&] { return engine::hostRequests().empty(); }},
        {"host Java VM", "host Java VM", [&] { engine::setHostJavaVM(reinterpret_cast<JavaVM_*>(0x1000)); },
         [&] { return engine::hostJavaVM() == nullptr; }},
        {"services", "state reporter", [&] { engine::setStateReporter([](engine::FieldReport& r) { r.add("LevelIndex", 1); }); },
         [&] {
             // Reporting into an empty report shows whether a reporter is set: the one installed
             // here would add an entry.
             engine::FieldReport report;
             engine::reportState(report);
             return report.entries().empty();
         }},
        {"services", "writable directory", [&] { engine::setWritableDirectory(scratch_.file("elsewhere")); },
         [&] { return engine::writableDirectory() == engine::defaultWritableDirectory(); }},
        {"services", "settings written", [&] { engine::settings().setBool("SoundOn", true); },
         [&] { return !engine::settings().getBool("SoundOn"); }},
        {"services", "saved picture kept",
         [&] { engine::pngSaver().save(engine::Image(2, 2), scratch_.file("kept.png"), {.keepWritten = true})->wait(); },
         [&] { return !engine::pngSaver().takeWritten(scratch_.file("kept.png")); }},
        // Drawing, views and layers.
        {"colour mask", "colour mask", [&] { engine::setColorMask(false, false, false, true); },
         [&] { return engine::colorMask() == engine::ColorMask{}; }},
        {"pixel order", "pixel order", [&] { engine::setPixelOrder(engine::PixelOrder::Bgra); },
         [&] { return engine::pixelOrder() == engine::PixelOrder::Rgba; }},
        {"worker pool", "drawing threads",
         [&] { engine::WorkerPool::shared().setThreadCount(engine::WorkerPool::defaultThreadCount() + 3); },
         [&] { return engine::WorkerPool::shared().threadCount() == engine::WorkerPool::defaultThreadCount(); }},
        {"large block pool", "kept blocks and their limit",
         [&] {
             engine::LargeBlockPool& pool = engine::LargeBlockPool::shared();
             // Set before the release so that there is room to keep the block: the limit allows
             // two blocks of this size and one is given back.
             pool.setKeptLimit(2 * engine::LargeBlockPool::kLargeBlockBytes);
             // Allocated and released at once, because only a released block can become a kept
             // one. Both calls are given the same size.
             pool.release(pool.allocate(engine::LargeBlockPool::kLargeBlockBytes, false),
                          engine::LargeBlockPool::kLargeBlockBytes);
         },
         [&] {
             const engine::LargeBlockPool& pool = engine::LargeBlockPool::shared();
             // The kept blocks and the limit are separate state, so emptying the pool without
             // restoring its limit is not enough.
             return pool.keptBlocks() == 0 && pool.keptLimit() == engine::LargeBlockPool::kDefaultKeptLimit;
         }},
        {"context attributes", "context attributes", [&] { engine::View::setContextAttributes({5, 6, 5, 0, 16, 0}); },
         [&] { return engine::View::contextAttributes() == engine::ContextAttributes{}; }},
        {"layer init check", "layer init check", [&] { engine::Layer::setInitCheck([] { return false; }); },
         [&] { return engine::Layer().init(); }},
        // The log.
        {"log", "recent log lines", [&] { engine::log(engine::LogLevel::Warn, "Probe", "dirt"); },
         [&] { return engine::recentLogLines().empty(); }},
        {"log", "log sink", [&] { engine::setLogSink([&](const engine::LogLine&) { ++sunk_; }); },
         [&] {
             // With the test's sink in place nothing reaches stderr and the comparison fails; at
             // launch the line is written there. The probe adds a line to the recent log, which is
             // allowed because that piece is listed, and so checked, earlier.
             testing::internal::CaptureStderr();
             engine::log(engine::LogLevel::Warn, "Probe", "where does this go");
             // Compares the entire output: the level's letter, the tag, the message and the
             // newline. Reading it also ends the capture.
             return testing::internal::GetCapturedStderr() == "W/Probe: where does this go\n";
         }},
    };
}

TEST_F(ProcessStateTest, EveryPieceIsBackAtItsLaunchValueAfterTheReset) {
    const std::vector<Piece> all = pieces();
    // Everything is dirtied before anything is checked, so the reset later meets all the changes
    // together, as it would after a real run.
    for (const Piece& piece : all) piece.dirty();
    // Guards the test itself: a piece whose dirty step had no effect would pass after the reset
    // without proving anything.
    for (const Piece& piece : all) EXPECT_FALSE(piece.atLaunch()) << piece.name << " was not changed by the test";
    // Again, since checking used some of it up (the frame drawer's frame took the pending scene).
    for (const Piece& piece : all) piece.dirty();

    engine::resetProcessState();
    // EXPECT rather than ASSERT, so that one run names all the pieces that did not come back.
    for (const Piece& piece : all) EXPECT_TRUE(piece.atLaunch()) << piece.name << " is not back after the reset";
}

// The reset runs what the owners registered beside their state, so a piece whose owner forgot to
// register is not reset, and an owner registered without a piece here is state nobody checks.
TEST_F(ProcessStateTest, EveryRegisteredOwnerHasItsPiecesHereAndEveryPieceARegisteredOwner) {
    const std::vector<std::string> registered = engine::processResetOwners();
    std::set<std::string> owned;
    for (const Piece& piece : pieces()) {
        // Many rows share an owner; the set reduces them to one entry each.
        owned.insert(piece.owner);
        EXPECT_NE(std::find(registered.begin(), registered.end(), piece.owner), registered.end())
            << piece.owner << " (" << piece.name << ") registers no reset";
    }
    // The other direction: an owner without a row would be reset, but nothing would notice if its
    // reset stopped working.
    for (const std::string& owner : registered) {
        EXPECT_EQ(owned.count(owner), 1u) << owner << " registers a reset that no piece here checks";
    }
    // A set drops repeats, so a name registered twice makes it smaller than the list: "log" listed
    // twice gives 1 against 2.
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()).size(), registered.size())
        << "an owner registered twice";
}

TEST_F(ProcessStateTest, TheScenesGoFirstAndTheLogLast) {
    const std::vector<std::string> order = engine::processResetOwners();
    // Has to stop the test here, because front() and back() are undefined on an empty vector.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "scene controller");
    // Being last, the log's reset also clears lines logged while the other owners were being
    // reset.
    EXPECT_EQ(order.back(), "log");
}

TEST_F(ProcessStateTest, LiveCapturesKeepCapturingAcrossTheReset) {
    // Created before the reset and still alive after it, which is the case being tested.
    engine::LogCapture capture;
    engine::log(engine::LogLevel::Info, "Probe", "before");
    engine::resetProcessState();
    // Clearing the sink must not cut off the capture either, so the second line is logged only
    // after both the reset and this call.
    engine::setLogSink(nullptr);
    engine::log(engine::LogLevel::Info, "Probe", "after");
    // The line from before the reset must still be there as well: emptying the recent log lines
    // must not empty what a live capture has collected.
    EXPECT_EQ(capture.textsWithTag("Probe"), (std::vector<std::string>{"before", "after"}));
}

}  // namespace
