// The browser front end and the functions the page's script calls into it (glow_web_*). Each
// animation frame: the game runs one frame of real elapsed time, its scene is brought up to date in
// the kept frame by the frame's own drawing step (redrawn only where it changed) and only the box
// that changed is put into the canvas, so a still frame costs neither; a settings file the store
// flushed is written through to IndexedDB. Leans on emscripten's main loop and clock, and on the page script.
// With ?record=1 every touch, hidden and shown the page feeds the game is recorded as a headless
// script, and the game's clock steps a fixed 1/60 s a frame (as the headless runner's), so that
// the recording replays frame for frame; the page offers it as a download.
#include "platform/web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/texture_cache.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/runtime/view.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/services/png_saver.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "platform/common/session_recorder.h"
#include "platform/headless/checkpoint.h"
#include "platform/headless/monkey_checks.h"
#include "platform/headless/script.h"
#include "platform/web/damaged_frame.h"
#include "platform/web/js_page.h"
#include "platform/web/later_pictures.h"
#include "platform/web/pointer_ids.h"
#include "platform/web/settings_sync.h"
#include "platform/web/web_audio_engine.h"
#include "platform/web/web_host.h"
#include "platform/web/web_message_box.h"

// The page runs the frames (Module.glowPage.startFrames in page.js): on every animation frame while
// something moves, less often while nothing has for a while.
// clang-format off
EM_JS(void, glowJsStartFrames, (), { Module.glowPage.startFrames(); });
// clang-format on

namespace platform {

namespace {

constexpr const char* kTag = "web";
/// A frame never advances the game by more than this, so a stall does not make timers leap.
constexpr double kMaxFrameSeconds = 0.1;
constexpr double kTestFrameSeconds = 1.0 / kScriptFramesPerSecond;
/// The headless runner's seed: test-mode frames equal its shots.
constexpr unsigned kTestRandomSeed = 1;

/// Milliseconds spent in each part of a frame, summed since the last reset.
struct FrameTimes {
    long long frames = 0;
    double composeMs = 0;
    double presentMs = 0;
    double frameMs = 0;
    /// Frames that put pixels into the canvas, and how many pixels they put.
    long long puts = 0;
    long long pixelsPut = 0;
};

class WebFrontend;
WebFrontend* activeFrontend = nullptr;

class WebFrontend : public Frontend {
public:
    explicit WebFrontend(const WebOptions& options) : options_(options) { activeFrontend = this; }
    ~WebFrontend() override {
        if (activeFrontend == this) activeFrontend = nullptr;
    }

    bool installServices() override;
    bool openSurface(engine::Size windowSize) override;
    int run() override;

    void pointer(int kind, int id, float x, float y);
    void pageResized(int width, int height);
    void visibility(bool hidden);
    void picturesArrived();
    void stepFrames(int count);
    void composeAndShow();
    /// One frame of real elapsed time; true when it put pixels into the canvas.
    bool animationFrame();
    std::string statsJson() const;
    std::string stateJson() const;
    void resetStats() { times_ = FrameTimes(); }
    /// The session recorded so far, ending at this frame; empty when the page does not record.
    std::string recordingText() const { return recorder_ ? recorder_->textEndingNow() : std::string(); }

private:
    void compose(engine::Scene* scene);
    bool show();
    void persistSettingsIfFlushed();
    /// Runs one game frame of `dt` seconds and notes it in the recording.
    void runFrame(double dt);
    /// True while the game holds a picture that has not arrived: it then neither runs nor shows
    /// frames nor takes touches, and the page shows its loading screen.
    bool waitingForPictures();

    WebOptions options_;
    unsigned seed_ = 0;
    std::map<std::string, bool> settingsAtStart_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<WebPage> page_;
    std::unique_ptr<PointerIds> pointers_;
    std::unique_ptr<SettingsSync> settingsSync_;
    std::unique_ptr<DamagedFrame> frame_;
    std::unique_ptr<LaterPictures> laterPictures_;
    bool waitingShown_ = false;
    engine::PixelBox lastPut_;
    /// A new window size the page asked for, taken by the next screen: the view has it already (so
    /// the next screen is laid out for it), the frame and the pointers keep the running screen's
    /// size until another screen runs.
    std::optional<engine::Size> resized_;
    const engine::Scene* sizedScene_ = nullptr;
    bool hidden_ = false;
    double last_ = 0;
    FrameTimes times_;
};

bool WebFrontend::installServices() {
    page_ = makeJsPage();
    engine::installAudio(std::make_unique<WebAudioEngine>(kWebAssetsDir, makeJsAudioSink()));
    engine::installMessageBox(std::make_unique<WebMessageBox>(*page_));
    engine::installHost(std::make_unique<WebHost>(*page_, options_.adPlaceholders));
    // No threads in the browser build: pictures are encoded and written inside the save.
    engine::installPngSaver(std::make_unique<engine::PngSaver>(engine::PngSaver::Mode::Immediate));
    engine::setWritableDirectory(kWebDataDir);
    settingsSync_ = std::make_unique<SettingsSync>(engine::joinPath(kWebDataDir, engine::SettingsStore::kFileName));
    engine::SceneController::instance().getTextureCache().setAssetsDirectory(kWebAssetsDir);
    laterPictures_ = std::make_unique<LaterPictures>(engine::joinPath(kWebAssetsDir, kLaterPicturesList));
    if (options_.testMode) {
        engine::ParticleSystem::seedRandom(kTestRandomSeed);
        if (!options_.missingAsset.empty()) {
            const std::string path = engine::joinPath(kWebAssetsDir, options_.missingAsset);
            if (std::remove(path.c_str()) != 0) {
                std::fprintf(stderr, "glowparlour: test asset '%s' cannot be removed\n", options_.missingAsset.c_str());
                return false;
            }
        }
        seed_ = kTestRandomSeed;
    } else {
        seed_ = static_cast<unsigned>(std::time(nullptr));
        engine::ParticleSystem::seedRandom(seed_);
    }
    // What the game starts from, before its launch changes anything: a recording replays from it.
    settingsAtStart_ = engine::settings().values();
    return true;
}

bool WebFrontend::openSurface(engine::Size windowSize) {
    const int width = static_cast<int>(windowSize.width);
    const int height = static_cast<int>(windowSize.height);
    frame_ = std::make_unique<DamagedFrame>(width, height);
    pointers_ = std::make_unique<PointerIds>(width, height);
    engine::logDebug(kTag, "frame %dx%d%s", width, height, options_.testMode ? " (test mode)" : "");
    return true;
}

int WebFrontend::run() {
    // A camera press's capture starts from the frame the canvas shows.
    engine::SceneController::instance().setShownFrame(&frame_->composer());
    if (options_.record) {
        recorder_ = std::make_unique<SessionRecorder>(options_.width, options_.height, seed_, kMaxScriptFileBytes,
                                                      checkpointHash, settingsAtStart_);
        recorder_->listenTo(engine::SceneController::instance().getTouchDispatcher());
    }
    if (options_.testMode) {
        // The test steps the frames; show the first one as the headless runner would shoot it.
        composeAndShow();
        return 0;
    }
    engine::SceneController::instance().setFrameDrawer([this](engine::Scene& scene) { compose(&scene); });
    last_ = emscripten_get_now();
    glowJsStartFrames();
    return 0;
}

bool WebFrontend::animationFrame() {
    const double start = emscripten_get_now();
    if (waitingForPictures()) {
        // Time spent waiting is not game time.
        last_ = start;
        return false;
    }
    // A recorded session's clock steps as the replay's will, whatever the display's rate.
    const double dt = recorder_ ? kTestFrameSeconds : std::clamp((start - last_) / 1000.0, 0.0, kMaxFrameSeconds);
    last_ = start;
    runFrame(dt);
    // The drawing step runs only with a scene; without one the frame is black.
    if (engine::SceneController::instance().getRunningScene() == nullptr) compose(nullptr);
    // A screen that came up with stand-ins is not shown: the canvas keeps the frame before it,
    // under the loading screen, until its pictures are here.
    const bool shown = waitingForPictures() ? false : show();
    persistSettingsIfFlushed();
    times_.frameMs += emscripten_get_now() - start;
    ++times_.frames;
    return shown;
}

void WebFrontend::compose(engine::Scene* scene) {
    if (resized_ && scene != sizedScene_) {
        // Another screen: the frame takes the size it was laid out for.
        const int width = static_cast<int>(resized_->width), height = static_cast<int>(resized_->height);
        frame_ = std::make_unique<DamagedFrame>(width, height);
        pointers_ = std::make_unique<PointerIds>(width, height);
        resized_.reset();
        engine::logDebug(kTag, "frame %dx%d from this screen on", width, height);
    }
    const double start = emscripten_get_now();
    frame_->compose(scene);
    // The time-lapse samples the frame just composed (compressed at once: the page has no threads).
    if (scene) engine::timeLapse().offerFrame(frame_->pixels(), engine::SceneController::instance().totalTime());
    times_.composeMs += emscripten_get_now() - start;
}

bool WebFrontend::show() {
    const engine::PixelBox box = frame_->takeChanged();
    if (box.empty()) return false;
    const double start = emscripten_get_now();
    const engine::Image& pixels = frame_->pixels();
    page_->showFrame(pixels.pixels.data(), pixels.width, pixels.height, box);
    times_.presentMs += emscripten_get_now() - start;
    ++times_.puts;
    times_.pixelsPut += static_cast<long long>(box.right - box.left) * (box.bottom - box.top);
    lastPut_ = box;
    return true;
}

void WebFrontend::composeAndShow() {
    // Test mode only: the animation frames compose and show otherwise.
    if (!options_.testMode) return;
    compose(engine::SceneController::instance().getRunningScene());
    show();
}

void WebFrontend::stepFrames(int count) {
    // Test mode only: otherwise the animation frames run the game, and a test step would add to them.
    if (!options_.testMode) return;
    for (int i = 0; i < count && !waitingForPictures(); ++i) runFrame(kTestFrameSeconds);
    persistSettingsIfFlushed();
}

void WebFrontend::runFrame(double dt) {
    engine::SceneController::instance().mainLoop(dt);
    if (recorder_) recorder_->frameRan(runningScreenName());
}

bool WebFrontend::waitingForPictures() {
    const bool waiting = laterPictures_->gameWaits(engine::SceneController::instance().getTextureCache());
    if (waiting != waitingShown_) {
        waitingShown_ = waiting;
        page_->showWaiting(waiting);
    }
    return waiting;
}

void WebFrontend::picturesArrived() {
    laterPictures_->arrived(engine::SceneController::instance().getTextureCache());
    if (waitingForPictures()) return;
    last_ = emscripten_get_now();
}

void WebFrontend::persistSettingsIfFlushed() {
    if (settingsSync_->takeChange()) page_->persistStorage();
}

void WebFrontend::pointer(int kind, int id, float x, float y) {
    // Touches on the loading screen are not the game's.
    if (waitingShown_) return;
    std::optional<TouchChange> change;
    switch (kind) {
        case 0: change = pointers_->down(id, x, y); break;
        case 1: change = pointers_->move(id, x, y); break;
        case 2: change = pointers_->up(id, x, y, false); break;
        default: change = pointers_->up(id, x, y, true); break;
    }
    if (!change) return;
    if (resized_) {
        // The running screen still has the old frame, whose bottom edge is the game's y = 0; the
        // view already has the new height the game measures from.
        change->position.y += resized_->height - static_cast<float>(frame_->height());
    }
    engine::SceneController::instance().getTouchDispatcher().queueTouch(change->phase, change->id, change->position);
}

void WebFrontend::pageResized(int width, int height) {
    engine::SceneController& controller = engine::SceneController::instance();
    if (width < 1 || height < 1 || controller.getView() == nullptr) return;
    const engine::Size size{static_cast<float>(width), static_cast<float>(height)};
    if (!resized_ && width == frame_->width() && height == frame_->height()) return;
    if (!resized_) sizedScene_ = controller.getRunningScene();
    resized_ = size;
    controller.getView()->setFrameSize(size);
}

void WebFrontend::visibility(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    engine::Application* app = engine::Application::instance();
    if (!app) return;
    if (recorder_) {
        if (hidden) {
            recorder_->background();
        } else {
            recorder_->foreground();
        }
    }
    if (hidden) {
        app->applicationDidEnterBackground();
        persistSettingsIfFlushed();
    } else {
        app->applicationWillEnterForeground();
        // Time spent hidden is not game time.
        last_ = emscripten_get_now();
    }
}

/// A JSON string literal (the page parses what these functions return).
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string WebFrontend::statsJson() const {
    const double n = times_.frames > 0 ? static_cast<double>(times_.frames) : 1.0;
    std::ostringstream out;
    out << "{\"frames\":" << times_.frames << ",\"composeMs\":" << times_.composeMs / n
        << ",\"presentMs\":" << times_.presentMs / n << ",\"frameMs\":" << times_.frameMs / n
        << ",\"puts\":" << times_.puts << ",\"pixelsPut\":" << times_.pixelsPut << ",\"lastPut\":["
        << lastPut_.left << "," << lastPut_.top << "," << lastPut_.right << "," << lastPut_.bottom
        << "],\"width\":" << frame_->width() << ",\"height\":" << frame_->height() << "}";
    return out.str();
}

std::string WebFrontend::stateJson() const {
    std::ostringstream out;
    out << "{\"settings\":{";
    const char* comma = "";
    for (const auto& [key, value] : engine::settings().values()) {
        out << comma << jsonString(key) << ":" << (value ? "true" : "false");
        comma = ",";
    }
    out << "},\"musicPlaying\":" << (engine::audio().isBackgroundMusicPlaying() ? "true" : "false")
        << ",\"frames\":" << engine::SceneController::instance().frameCount() << ",\"width\":" << frame_->width()
        << ",\"height\":" << frame_->height() << "}";
    return out.str();
}

/// Text handed to the page stays valid until the next call.
const char* keepText(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace

std::unique_ptr<Frontend> makeWebFrontend(const WebOptions& options) { return std::make_unique<WebFrontend>(options); }

}  // namespace platform

// Called by the page's script. Pointer kinds: 0 down, 1 move, 2 up, 3 cancel; id -1 is the mouse,
// others are the browser's touch identifiers; x and y in frame pixels.
extern "C" {

EMSCRIPTEN_KEEPALIVE void glow_web_pointer(int kind, int id, float x, float y) {
    if (platform::activeFrontend) platform::activeFrontend->pointer(kind, id, x, y);
}

/// One frame of the game (outside test mode); 1 when it changed the canvas.
EMSCRIPTEN_KEEPALIVE int glow_web_frame() {
    return platform::activeFrontend && platform::activeFrontend->animationFrame() ? 1 : 0;
}

/// The page's new size in frame pixels (device=page): the window size from the next screen on.
EMSCRIPTEN_KEEPALIVE void glow_web_page_resized(int width, int height) {
    if (platform::activeFrontend) platform::activeFrontend->pageResized(width, height);
}

EMSCRIPTEN_KEEPALIVE void glow_web_visibility(int hidden) {
    if (platform::activeFrontend) platform::activeFrontend->visibility(hidden != 0);
}

/// The pictures that came after the first frame are in the assets folder now.
EMSCRIPTEN_KEEPALIVE void glow_web_pictures_arrived() {
    if (platform::activeFrontend) platform::activeFrontend->picturesArrived();
}

/// Test mode: runs `count` frames of 1/60 s.
EMSCRIPTEN_KEEPALIVE void glow_web_step(int count) {
    if (platform::activeFrontend) platform::activeFrontend->stepFrames(count);
}

/// Test mode: composes the running scene now and shows it, as a headless shot composes it.
EMSCRIPTEN_KEEPALIVE void glow_web_present() {
    if (platform::activeFrontend) platform::activeFrontend->composeAndShow();
}

/// What a test checks of the running game, as JSON text: the settings store's values, whether music
/// plays, the frames run and the frame's size.
EMSCRIPTEN_KEEPALIVE const char* glow_web_state() {
    return platform::keepText(platform::activeFrontend ? platform::activeFrontend->stateJson() : "{}");
}

/// Average milliseconds per frame since the last reset: composing, showing, the whole frame.
EMSCRIPTEN_KEEPALIVE const char* glow_web_stats() {
    return platform::keepText(platform::activeFrontend ? platform::activeFrontend->statsJson() : "{}");
}

/// With ?record=1: the session recorded so far as a script, ending at this frame; else "".
EMSCRIPTEN_KEEPALIVE const char* glow_web_recording() {
    return platform::keepText(platform::activeFrontend ? platform::activeFrontend->recordingText() : "");
}

EMSCRIPTEN_KEEPALIVE void glow_web_reset_stats() {
    if (platform::activeFrontend) platform::activeFrontend->resetStats();
}

}  // extern "C"
