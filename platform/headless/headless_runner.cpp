// The script runner behind --headless: touches are queued through the touch dispatcher exactly as
// the desktop front end queues mouse input, so the game cannot tell the two apart.
#include "platform/headless/headless_runner.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/compositor.h"
#include "engine/render/image.h"
#include "engine/render/pixel_order.h"
#include "engine/render/png_writer.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/scene/particle_system.h"
#include "engine/services/audio_engine.h"
#include "engine/services/host.h"
#include "engine/services/message_box.h"
#include "engine/services/png_saver.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "platform/common/echoed_text.h"
#include "platform/common/session_recorder.h"
#include "platform/headless/checkpoint.h"
#include "platform/headless/scene_dump.h"

namespace platform {

namespace {

// Every scripted frame advances the game by this fixed step, however long the frame really takes
// to run.
constexpr double kFrameSeconds = 1.0 / kScriptFramesPerSecond;
/// Particles are random; one fixed seed makes every headless run repeat exactly.
constexpr unsigned kHeadlessRandomSeed = 1;

// Only queues the touch and runs no frame, so the caller decides how many frames pass before the
// next touch.
void queueTouch(engine::TouchPhase phase, int id, float x, float y) {
    engine::SceneController::instance().getTouchDispatcher().queueTouch(phase, id, {x, y});
}

}  // namespace

// Takes everything before the last slash as the folder: "out/shots/a.png" makes "out/shots". A
// bare file name, or a file directly under the root, has no folder to make and succeeds at once.
bool makeParentDirectory(const std::string& filePath) {
    const auto slash = filePath.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    return engine::makeDirectories(filePath.substr(0, slash));
}

HeadlessRunner::HeadlessRunner(const AppOptions& options, Script script)
    : options_(options), script_(std::move(script)) {}

bool HeadlessRunner::installServices() {
    // Null puts the engine's recorders in place: no sound device, no window, every request kept.
    engine::installAudio(nullptr);
    engine::installMessageBox(nullptr);
    engine::installHost(nullptr);
    // No window to match: R, G, B, A unless asked (shots and dumps are the same either way).
    engine::setPixelOrder(options_.pixelOrder.value_or(engine::PixelOrder::Rgba));
    // Frames run on the virtual clock faster than a worker thread writes: a snapshot written at
    // once keeps its follow-up at the same frame in every run.
    engine::installPngSaver(std::make_unique<engine::PngSaver>(engine::PngSaver::Mode::Immediate));
    // ... and so does a time-lapse compressed at once.
    engine::installTimeLapse(
        std::make_unique<engine::TimeLapseRecorder>(engine::TimeLapseRecorder::Mode::Immediate));
    engine::setWritableDirectory(options_.dataDir.empty() ? engine::defaultWritableDirectory() : options_.dataDir);
    engine::SceneController::instance().getTextureCache().setAssetsDirectory(options_.assetsDir);
    // A recording replays with the seed it was played with.
    const ScriptCommand* session = script_.session();
    engine::ParticleSystem::seedRandom(session ? static_cast<unsigned>(session->seed) : kHeadlessRandomSeed);
    // ... and from the settings it started from: those it names as they were, every other off.
    if (session) {
        engine::SettingsStore& store = engine::settings();
        // A copy, so that the loop below does not walk the store's own map while setBool changes
        // it.
        const std::map<std::string, bool> found = store.values();
        // Switching everything off has to come before the recorded values are applied; the other
        // way round it would wipe them.
        for (const auto& entry : found) store.setBool(entry.first, false);
        for (const ScriptCommand& cmd : script_.commands) {
            if (cmd.kind == ScriptCommand::Kind::Setting) store.setBool(cmd.path, cmd.value);
        }
    }
    return true;
}

bool HeadlessRunner::openSurface(engine::Size windowSize) {
    // The composer gets whole pixels, so a fractional window size is cut down here, as
    // checkSession and writeShot also cut theirs.
    composer_ = engine::FrameComposer(static_cast<int>(windowSize.width), static_cast<int>(windowSize.height));
    return true;
}

// Installs the frame drawer, then plays the commands in order and stops at the first that fails.
// The status is then failStatus_, which is 2 unless checkCheckpoint raised it to
// kExitReplayParted.
int HeadlessRunner::run() {
    engine::SceneController& controller = engine::SceneController::instance();
    // No window shows the frames: one is composed only when the time-lapse takes a sample.
    controller.setFrameDrawer([this, &controller](engine::Scene& scene) {
        engine::TimeLapseRecorder& lapse = engine::timeLapse();
        // Read once, so the time the recorder is asked about is the time the frame is offered
        // with.
        const double now = controller.totalTime();
        const bool sample = timeLapseOn_ && lapse.wantsFrame(now);
        // In a plain script run composeEveryFrame_ is false, so a frame without a sample ends here
        // and costs no drawing.
        if (!sample && !composeEveryFrame_) return;
        composer_.compose(scene);
        if (sample) lapse.offerFrame(composer_.frame(), now);
    });
    for (const ScriptCommand& cmd : script_.commands) {
        if (!runCommand(cmd)) return failStatus_;
    }
    // A checkpoint that failed has already returned above, so a session gets here with ended_
    // false only when its script ran out before an End command.
    if (script_.session() && !ended_) {
        std::fprintf(stderr,
                     "glowparlour: %s: the recording is cut short: it stops at frame %lld without its 'end' line "
                     "(the replay matched it up to frame %lld)\n",
                     script_.fileName.c_str(), framesRun_, lastMatch_);
        return kExitReplayParted;
    }
    return 0;
}

// Only stores the switches: the frame drawer in run() reads the first two, and runFrames reads
// frameTime_. An empty frameTime leaves the frames untimed.
void HeadlessRunner::measureFrames(bool timeLapse, std::function<void(double seconds)> frameTime) {
    composeEveryFrame_ = true;
    timeLapseOn_ = timeLapse;
    frameTime_ = std::move(frameTime);
}

// The script's commands must advance the game through here, because framesRun_ is what checkpoints
// are compared with. A frame run past it would make every later checkpoint of a recording fail.
void HeadlessRunner::runFrames(long long count) {
    engine::SceneController& controller = engine::SceneController::instance();
    for (long long i = 0; i < count; ++i) {
        if (!frameTime_) {
            controller.mainLoop(kFrameSeconds);
            continue;
        }
        // The steady clock cannot be set back, so a frame's time is never negative. It measures
        // real work only; the game still gets kFrameSeconds.
        const auto start = std::chrono::steady_clock::now();
        controller.mainLoop(kFrameSeconds);
        frameTime_(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    framesRun_ += count;
}

// Compares whole pixels and leaves failStatus_ at 2, since a wrong window is a wrong call and not
// a replay that parted.
bool HeadlessRunner::checkSession(const ScriptCommand& cmd) {
    const engine::Size win = engine::SceneController::instance().getWinSize();
    const int width = static_cast<int>(win.width);
    const int height = static_cast<int>(win.height);
    if (cmd.width == width && cmd.height == height) return true;
    return fail(cmd, "this recording was made in a " + std::to_string(cmd.width) + "x" + std::to_string(cmd.height) +
                         " window and cannot replay in a " + std::to_string(width) + "x" + std::to_string(height) +
                         " one; replay it with --window " + std::to_string(cmd.width) + "x" +
                         std::to_string(cmd.height));
}

// Checks the frame number before the hash, because states of different frames are expected to
// differ. If frame 600 matched and the checkpoint for 1200 is reached at frame 1190, the message
// says the replay parts after 600 and gives both 1200 and 1190.
bool HeadlessRunner::checkCheckpoint(const ScriptCommand& cmd) {
    const std::string parts = "the replay parts from the recording after frame " + std::to_string(lastMatch_) +
                              " (the last checkpoint that matched)";
    if (cmd.frames != framesRun_) {
        // Has to be set before run() sees the false result, as that is when it returns
        // failStatus_.
        failStatus_ = kExitReplayParted;
        return fail(cmd, parts + ": this checkpoint is for frame " + std::to_string(cmd.frames) +
                             ", but the replay is at frame " + std::to_string(framesRun_));
    }
    const std::uint64_t hash = checkpointHash();
    if (hash != cmd.hash) {
        failStatus_ = kExitReplayParted;
        return fail(cmd, parts + ", by frame " + std::to_string(framesRun_) + ": the state hash is " +
                             formatStateHash(hash) + ", the recording's " + formatStateHash(cmd.hash));
    }
    // Moves only on a match, so a later failure names the last frame known to agree with the
    // recording.
    lastMatch_ = framesRun_;
    return true;
}

// Plays one command; false means that a message has been printed and the run must stop.
bool HeadlessRunner::runCommand(const ScriptCommand& cmd) {
    using Kind = ScriptCommand::Kind;
    using engine::TouchPhase;
    switch (cmd.kind) {
        // These four run no frame themselves, so several fingers can act within one frame; a later
        // command has to let time pass.
        case Kind::Down: queueTouch(TouchPhase::Began, cmd.touchId, cmd.x1, cmd.y1); return true;
        case Kind::Move: queueTouch(TouchPhase::Moved, cmd.touchId, cmd.x1, cmd.y1); return true;
        case Kind::Up: queueTouch(TouchPhase::Ended, cmd.touchId, cmd.x1, cmd.y1); return true;
        case Kind::Cancel: queueTouch(TouchPhase::Cancelled, cmd.touchId, cmd.x1, cmd.y1); return true;
        // The touch begins and ends in separate frames, so the game runs once with the finger
        // down. A tap therefore counts two frames.
        case Kind::Tap:
            queueTouch(TouchPhase::Began, 0, cmd.x1, cmd.y1);
            runFrames(1);
            queueTouch(TouchPhase::Ended, 0, cmd.x1, cmd.y1);
            runFrames(1);
            return true;
        case Kind::Drag: {
            queueTouch(TouchPhase::Began, 0, cmd.x1, cmd.y1);
            runFrames(1);
            // Steps evenly and lands on the end point: from x 0 to 100 in 4 frames the moves go to
            // 25, 50, 75 and 100. With the first and last touches that makes 6 frames. For 0
            // frames the loop is skipped, so nothing is divided by zero.
            for (long long i = 1; i <= cmd.frames; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(cmd.frames);
                queueTouch(TouchPhase::Moved, 0, cmd.x1 + (cmd.x2 - cmd.x1) * t, cmd.y1 + (cmd.y2 - cmd.y1) * t);
                runFrames(1);
            }
            queueTouch(TouchPhase::Ended, 0, cmd.x2, cmd.y2);
            runFrames(1);
            return true;
        }
        case Kind::Wait:
        case Kind::Frames: runFrames(cmd.frames); return true;
        case Kind::Dump: return writeDump(cmd);
        case Kind::Shot: return writeShot(cmd);
        case Kind::Background: engine::Application::instance()->applicationDidEnterBackground(); return true;
        case Kind::Foreground: engine::Application::instance()->applicationWillEnterForeground(); return true;
        case Kind::Session: return checkSession(cmd);
        case Kind::Setting: return true;  // applied before launch
        case Kind::Checkpoint: return checkCheckpoint(cmd);
        case Kind::End:
            // The end line carries a checkpoint of its own, and the session counts as ended only
            // if that matches.
            ended_ = checkCheckpoint(cmd);
            return ended_;
    }
    return true;
}

// Writes the scene as it stands, without running a frame, so a dump does not shift the frame
// numbers of later checkpoints.
bool HeadlessRunner::writeDump(const ScriptCommand& cmd) {
    if (!makeParentDirectory(cmd.path)) return fail(cmd, "cannot make the folder for dump file " + echoedText(cmd.path));
    // Stays empty when the writer gives no reason, and the message then ends after the file name.
    std::string why;
    if (!engine::writeFileAtomically(cmd.path, makeSceneDump().toText(), &why)) {
        return fail(cmd, "cannot write dump file " + echoedText(cmd.path) + (why.empty() ? "" : ": " + echoedReason(why)));
    }
    return true;
}

// Draws the running scene into an image of its own, apart from composer_, and runs no frame. A
// shot therefore works whether or not the last frame was composed.
bool HeadlessRunner::writeShot(const ScriptCommand& cmd) {
    const engine::Size win = engine::SceneController::instance().getWinSize();
    engine::Image frame(static_cast<int>(win.width), static_cast<int>(win.height));
    if (const engine::Scene* scene = engine::SceneController::instance().getRunningScene()) {
        engine::drawScene(*scene, frame);
    } else {
        // No scene yet: an opaque black window, as the compositor clears it.
        for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    }
    if (!makeParentDirectory(cmd.path)) return fail(cmd, "cannot make the folder for shot file " + echoedText(cmd.path));
    if (!engine::writePngFile(frame, cmd.path)) return fail(cmd, "cannot write shot file " + echoedText(cmd.path));
    return true;
}

// Returns false every time, so a caller can report and stop in one statement. It leaves
// failStatus_ alone; a caller that needs a status other than 2 sets it first.
bool HeadlessRunner::fail(const ScriptCommand& cmd, const std::string& why) {
    std::fprintf(stderr, "glowparlour: %s:%d: %s\n", printableText(script_.fileName).c_str(), cmd.line, why.c_str());
    return false;
}

}  // namespace platform
