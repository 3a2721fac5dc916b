// The desktop front end: wires the parts together and runs the window loop. Each frame: SDL events
// go to DesktopInput (touches for the game, or the overlays), the game runs one frame of real
// game time (a fixed 1/60 s, whatever the wall clock did, so that a recording replays frame for
// frame), its scene is brought up to date in a damage-tracked frame, and only what changed
// (scene or overlays) is laid out again, drawn and presented in the DesktopWindow; a frame in
// which nothing changed presents nothing. Then the loop waits for the next frame, taking input as
// it comes. While the scene is still (nothing queued, scheduled or running) the frames that come
// due still run and count, but undrawn and in batches: the loop sleeps up to a tenth of a second
// at a time instead of waking for each, and any input, a hook's frame or an advert that shows
// makes the next frame a drawn one again.
// The hidden test hooks feed the test mouse's clicks and drags in before each frame, and the
// frame stats note each frame's work time for --frame-stats. F11 and Alt+Enter switch full screen;
// the window's size and full-screen state are kept in the writable folder for the next run. The
// log goes to the state folder's game.log as well as to stderr. Every touch, background and
// foreground the loop feeds the game is recorded as a script (--record FILE writes it at the end;
// a crash keeps it in the state folder).
#include "platform/desktop/desktop_frontend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/worker_pool.h"
#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "engine/render/image.h"
#include "engine/render/pixel_order.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "platform/common/echoed_text.h"
#include "platform/common/run_log.h"
#include "platform/common/session_keeper.h"
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/frame_presenter.h"
#include "platform/desktop/frame_stats.h"
#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/overlay_message_box.h"
#include "platform/desktop/overlay_painter.h"
#include "platform/desktop/pixel_conversion.h"
#include "platform/desktop/quit_signals.h"
#include "platform/desktop/sdl_audio_engine.h"
#include "platform/desktop/test_mouse.h"
#include "platform/desktop/time_lapse_feeder.h"
#include "platform/desktop/url_opener.h"
#include "platform/desktop/window_fit.h"
#include "platform/desktop/window_state.h"
#include "platform/headless/checkpoint.h"
#include "platform/headless/monkey_checks.h"
#include "platform/headless/script.h"

namespace platform {

namespace {

constexpr const char* kTag = "desktop";
constexpr const char* kWindowTitle = "Glow Parlour";
/// Game time of one frame. Fixed rather than measured: the headless runner's virtual clock steps
/// the same, so a recorded session replays to the very same state; a slow frame slows the game a
/// little instead of making its timers leap.
constexpr double kFrameSeconds = 1.0 / kScriptFramesPerSecond;
/// How often a window whose game is not running wakes to show its frame again.
constexpr Uint32 kIdleWaitMilliseconds = 100;
/// The longest sleep while the scene is still; a quit signal is noticed within it.
constexpr double kStillWaitSeconds = 0.1;
/// A frame due within this much is due now: the waits are whole milliseconds.
constexpr double kDueSlackSeconds = 0.001;
/// Most frames the frame stats make room for up front (ten minutes at 60 a second); a longer run
/// grows its record as it goes.
constexpr int kFramesReserved = 36000;

class DesktopFrontend : public Frontend {
public:
    explicit DesktopFrontend(const AppOptions& options)
        : options_(options),
          testMouse_(options.testClicks, options.testDrags),
          stats_(static_cast<std::size_t>(
              std::clamp(std::max(options.quitAfterFrames, options.screenshotAfterFrames), 0, kFramesReserved))) {}
    ~DesktopFrontend() override {
        shutDown();
        // Lines logged from here on go to stderr alone; the file closes after its last line.
        if (runLog_) engine::setLogSink(engine::stderrLogSink);
    }

    bool installServices() override;
    bool openSurface(engine::Size windowSize) override;
    int run() override;

private:
    /// Whether SDL's video driver shows a window the player can see; prints why not.
    bool displayReachable(const std::string& driver) const;
    /// Lays the overlays over what changed of the scene's frame and puts the result onto the
    /// window's back buffer; false when nothing changed and the window already shows it all.
    bool drawFrame();
    /// Puts what drawFrame() drew on screen; a window that must then be drawn whole again (its
    /// present failed over to another way) gets its whole frame at the next frame.
    void presentFrame();
    bool writeScreenshot();
    /// The --stall-after hook: blocks in an open of its file.
    void stall();
    void switchFullscreen();
    std::string windowStatePath() const;
    double now() const;
    /// Writes the frame stats when asked for, shuts down and returns the exit status.
    int finish(int status);
    void shutDown();
    /// Starts recording what the loop feeds the game.
    void startRecording();
    /// Hands one SDL event to the input (or the window, when it lost what it showed).
    void handleEvent(const SDL_Event& e);
    /// Waits until the frame after the one that started at `frameStart` is due, handling input
    /// as it comes, and runs undrawn the still frames that come due meanwhile.
    void waitForNextFrame(double frameStart);
    /// How many frames from the next one on may run undrawn: none unless the scene is still and
    /// nothing from outside it can change what shows; never past a frame a hook acts at.
    long long undrawnFramesAllowed() const;
    /// Runs the next frame of the game without drawing it: its picture is the last one.
    void runUndrawnFrame();
    /// Waits up to `milliseconds` for an SDL event; true with it in `e`.
    bool waitForEvent(SDL_Event& e, int milliseconds);
    /// Records background or foreground when the last event changed it.
    void noteFocus(bool wasInBackground);

    AppOptions options_;
    /// The log of this run in the state folder, beside stderr.
    std::unique_ptr<RunLog> runLog_;
    bool openExternally_ = false;
    DesktopHost* host_ = nullptr;
    OverlayMessageBox* messageBox_ = nullptr;

    std::unique_ptr<DesktopWindow> window_;
    /// The scene, kept between frames and redrawn only where it changed.
    engine::FrameComposer composer_;
    /// The scene with the overlays on top, as the window shows it (unscaled).
    std::unique_ptr<FramePresenter> presenter_;
    std::unique_ptr<ModalOverlays> overlays_;
    std::unique_ptr<DesktopInput> input_;
    long long framesShown_ = 0;
    /// The frame being run is left undrawn (the drawer composes nothing).
    bool undrawnFrame_ = false;
    /// The video driver has a display connection that SDL can wait on for events.
    bool waitsOnDisplay_ = false;
    TestMouse testMouse_;
    /// Takes the time-lapse's samples off the frame loop.
    TimeLapseFeeder timeLapseFeeder_;
    FrameStats stats_;
    /// Where the per-frame log goes at exit (empty: none kept).
    std::string frameLogPath_;
    /// This frame's compose and show times, for the frame stats.
    FrameStats::Parts frameParts_;
    /// The screen the last frame ran, to tell a screen's first frame.
    std::string screenShown_;
    unsigned seed_ = 0;
    std::map<std::string, bool> settingsAtStart_;
    std::unique_ptr<SessionKeeper> session_;

    // The banner strip, painted again only when it changes.
    DesktopHost::Banner bannerShown_ = DesktopHost::Banner::None;
};

bool DesktopFrontend::installServices() {
    std::string why;
    runLog_ = RunLog::open(defaultLogDirectory(), kMaxRunLogBytes, &why);
    if (runLog_) {
        teeLogInto(*runLog_);
    } else {
        engine::log(engine::LogLevel::Warn, kTag, "the log goes to stderr only: %s", why.c_str());
    }
    SDL_SetMainReady();
    // SDL's own handlers only queue a quit event, which a stuck frame loop never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installQuitSignals();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "glowparlour: SDL cannot start: %s\n", SDL_GetError());
        return false;
    }
    openExternally_ =
        std::getenv(kNoExternalOpenVariable) == nullptr && options_.screenshotAfterFrames < 0 && testMouse_.empty();

    if (auto sound = SdlAudioEngine::open(options_.assetsDir)) {
        engine::installAudio(std::move(sound));
    } else {
        engine::log(engine::LogLevel::Warn, kTag, "no audio at all: the game plays silently");
        engine::installAudio(nullptr);
    }
    auto box = std::make_unique<OverlayMessageBox>();
    messageBox_ = box.get();
    engine::installMessageBox(std::move(box));
    auto host = std::make_unique<DesktopHost>(openExternally_, options_.adPlaceholders);
    host_ = host.get();
    engine::installHost(std::move(host));

    // The time-lapse's compression runs on a worker, away from the frame loop.
    engine::installTimeLapse(std::make_unique<engine::TimeLapseRecorder>(engine::TimeLapseRecorder::Mode::Background));

    engine::setWritableDirectory(options_.dataDir.empty() ? engine::defaultWritableDirectory() : options_.dataDir);
    engine::SceneController::instance().getTextureCache().setAssetsDirectory(options_.assetsDir);
    // What the game starts from, before its launch changes anything: a recording replays from it.
    settingsAtStart_ = engine::settings().values();
    seed_ = static_cast<unsigned>(std::time(nullptr));
    engine::ParticleSystem::seedRandom(seed_);
    return true;
}

bool DesktopFrontend::displayReachable(const std::string& driver) const {
    // With no display SDL quietly falls back to an invisible off-screen driver; a player would
    // then wait for a window that never comes. Only an explicit SDL_VIDEODRIVER may ask for that.
    if ((driver != "offscreen" && driver != "dummy") || std::getenv("SDL_VIDEODRIVER") != nullptr) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string why = (display && *display) || (wayland && *wayland)
                                ? std::string("cannot reach the display (DISPLAY=") + (display ? display : "") +
                                      ", WAYLAND_DISPLAY=" + (wayland ? wayland : "") + ")"
                                : "DISPLAY and WAYLAND_DISPLAY are not set";
    std::fprintf(stderr,
                 "glowparlour: no display to open the window on (%s).\n"
                 "Run it inside a desktop session, set DISPLAY, use 'xvfb-run -a', or play a script with\n"
                 "--headless --script FILE.\n",
                 why.c_str());
    return false;
}

bool DesktopFrontend::openSurface(engine::Size windowSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "glowparlour: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!displayReachable(driver)) return false;

    const WindowSize device{static_cast<int>(windowSize.width), static_cast<int>(windowSize.height)};
    // Fit the window to the screen; an off-screen driver has no real screen to fit, so its window
    // keeps the device size (and its screenshots the game's own pixels).
    SDL_Rect usable{0, 0, 0, 0};
    if (driver != "offscreen" && driver != "dummy") SDL_GetDisplayUsableBounds(0, &usable);
    // The size the player left the window at last time for a game of this shape, still fitted to
    // this screen (it may be a smaller one now); otherwise the device size fitted. Full screen is
    // the player's choice whatever the shape.
    const std::optional<WindowState> remembered = readWindowState(windowStatePath());
    const bool sameShape =
        remembered && remembered->device.width == device.width && remembered->device.height == device.height;
    const WindowSize fitted = fitWindowToScreen(sameShape ? remembered->size : device, {usable.w, usable.h});
    waitsOnDisplay_ = driver != "offscreen" && driver != "dummy";
    X11ShmPresenter::Def present;
    // The frame log says when the server finished each present, which takes a watch of its own.
    const char* frameLog = std::getenv(kFrameLogVariable);
    present.measureLatency = frameLog && *frameLog;
    window_ = DesktopWindow::open(kWindowTitle, fitted, device, present);
    if (!window_) return false;
    // Pictures in the window's own byte order go into it by a plain copy. Chosen before the game
    // launches, so before any picture is decoded or drawn.
    engine::setPixelOrder(options_.pixelOrder.value_or(pixelOrderFor(window_->format())));
    if (remembered && remembered->fullscreen) window_->setFullscreen(true);

    composer_ = engine::FrameComposer(device.width, device.height);
    presenter_ = std::make_unique<FramePresenter>(device);
    overlays_ = std::make_unique<ModalOverlays>(*messageBox_, device);
    input_ = std::make_unique<DesktopInput>(device, *overlays_);
    input_->setWindow(window_->id(), window_->size());
    engine::logDebug(kTag, "window %dx%d for a %dx%d game (video %s, pixels %s, pictures %s)", fitted.width,
                     fitted.height, device.width, device.height, driver.c_str(), window_->formatName(),
                     engine::pixelOrderName(engine::pixelOrder()));
    return true;
}

double DesktopFrontend::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int DesktopFrontend::run() {
    engine::SceneController& controller = engine::SceneController::instance();
    // The scene is composed by the frame's own drawing step; the overlays go on top afterwards.
    // The time-lapse samples the frame just composed: no drawing of its own.
    controller.setFrameDrawer([this, &controller](engine::Scene& scene) {
        if (!undrawnFrame_) {
            const double start = now();
            presenter_->sceneChanged(composer_.compose(scene));
            frameParts_.composeSeconds += now() - start;
        }
        const double offered = now();
        timeLapseFeeder_.offer(composer_.frame(), controller.totalTime());
        frameParts_.timeLapseSeconds += now() - offered;
    });
    // A camera press's capture starts from the frame on screen.
    controller.setShownFrame(&composer_);
    startRecording();
    if (const char* threads = std::getenv(kComposeThreadsVariable); threads && *threads) {
        char* end = nullptr;
        const long count = std::strtol(threads, &end, 10);
        if (*end == '\0' && count >= 1 && count <= 64) {
            engine::WorkerPool::shared().setThreadCount(static_cast<int>(count));
        } else {
            engine::log(engine::LogLevel::Warn, kTag, "%s=%s is not a thread count from 1 to 64: left as it is",
                        kComposeThreadsVariable, echoedText(threads).c_str());
        }
    }
    if (const char* log = std::getenv(kFrameLogVariable); log && *log) {
        frameLogPath_ = log;
        stats_.keepFrameLog();
    }
    while (true) {
        const double frameStart = now();
        // In window pixels through SDL's queue, so the input translator's mapping to the game's
        // device size is what the hooks test.
        testMouse_.pushBefore(framesShown_ + 1, window_->id());
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleEvent(e);
        const double eventsSeconds = now() - frameStart;
        if (input_->quitRequested() || quitSignalled()) break;
        if (input_->takeFullscreenToggle()) switchFullscreen();
        reapFinishedOpeners();

        if (!input_->focus().runsFrames()) {
            // Minimised, or the game's frame loop is stopped (in the background): the scene cannot
            // change, so sleep until something happens and present only when an overlay changed
            // or the window lost its contents.
            SDL_WaitEventTimeout(nullptr, kIdleWaitMilliseconds);
            if (!input_->focus().minimized() && drawFrame()) presentFrame();
            continue;
        }
        frameParts_ = {};
        frameParts_.eventsSeconds = eventsSeconds;
        const double runStart = now();
        // The frame may change from here on, and the game may use the time-lapse.
        timeLapseFeeder_.settle();
        controller.mainLoop(kFrameSeconds);
        frameParts_.runSeconds = now() - runStart;
        const std::string screen = runningScreenName();
        frameParts_.firstOfScreen = screen != screenShown_;
        screenShown_ = screen;
        session_->recorder().frameRan(screen);
        if (host_->takeAdvertRequest()) overlays_->showAdvert(now());

        ++framesShown_;
        if (framesShown_ == options_.stallAfterFrames) stall();
        const bool shotFrame = options_.screenshotAfterFrames > 0 && framesShown_ >= options_.screenshotAfterFrames;
        const double showStart = now();
        const bool drawn = drawFrame();
        if (shotFrame) {
            stats_.frameDone(frameStart, now(), false, frameParts_);
            return finish(writeScreenshot() ? 0 : 1);
        }
        if (drawn) {
            const double presentStart = now();
            presentFrame();
            frameParts_.presentSeconds = now() - presentStart;
        }
        frameParts_.serverWaitSeconds = window_->takeServerWaitSeconds();
        frameParts_.presentLatencySeconds = window_->takePresentLatencySeconds();
        frameParts_.showSeconds = now() - showStart;
        stats_.frameDone(frameStart, now(), drawn, frameParts_);
        if (options_.quitAfterFrames > 0 && framesShown_ >= options_.quitAfterFrames) break;
        waitForNextFrame(frameStart);
    }
    return finish(0);
}

void DesktopFrontend::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && DesktopWindow::losesContents(e.window)) {
        presenter_->windowLost();
        window_->contentsLost();
    }
    const bool wasInBackground = input_->focus().inBackground();
    input_->handle(e, now());
    noteFocus(wasInBackground);
}

void DesktopFrontend::waitForNextFrame(double frameStart) {
    const double interval = engine::SceneController::instance().getAnimationInterval();
    double due = frameStart + interval;
    // Once anything came in, the next frame is drawn: an event may change what shows (a press, an
    // overlay's button, a window that lost its contents) without the scene knowing yet.
    bool eventSeen = false;
    while (true) {
        long long undrawn = eventSeen ? 0 : undrawnFramesAllowed();
        if (undrawn > 0) {
            const double t = now() + kDueSlackSeconds;
            const long long dueNow = t < due ? 0 : std::min(undrawn, static_cast<long long>((t - due) / interval) + 1);
            for (long long i = 0; i < dueNow; ++i) runUndrawnFrame();
            due += static_cast<double>(dueNow) * interval;
            undrawn -= dueNow;
        }
        // The next drawn frame is due after the undrawn ones; a still scene sleeps in batches.
        const double t = now();
        double wakeAt = due + static_cast<double>(undrawn) * interval;
        if (undrawn > 0) wakeAt = std::min(wakeAt, t + kStillWaitSeconds);
        const double left = wakeAt - t;
        if (left <= kDueSlackSeconds) {
            if (undrawn == 0) return;
            continue;
        }
        SDL_Event e;
        if (waitForEvent(e, static_cast<int>(left * 1000.0))) {
            handleEvent(e);
            eventSeen = true;
            if (input_->quitRequested()) return;
        }
        if (quitSignalled()) return;
    }
}

long long DesktopFrontend::undrawnFramesAllowed() const {
    if (!engine::SceneController::instance().isStill() || !input_->focus().runsFrames() ||
        overlays_->advertShowing(now()) || quitSignalled())
        return 0;
    // The frames the hooks act at run as usual: the test mouse's, and those that stall, shoot or quit.
    const long long next = framesShown_ + 1;
    long long last = testMouse_.nextFrameWithEvents(next) - 1;
    const auto before = [&](long long hookFrame, bool fromThenOn) {
        if (hookFrame <= 0) return;
        if (hookFrame >= next) {
            last = std::min(last, hookFrame - 1);
        } else if (fromThenOn) {
            last = next - 1;
        }
    };
    before(options_.stallAfterFrames, false);
    before(options_.screenshotAfterFrames, true);
    before(options_.quitAfterFrames, true);
    return std::max(0LL, last - framesShown_);
}

bool DesktopFrontend::waitForEvent(SDL_Event& e, int milliseconds) {
    // SDL sleeps on the display's connection until an event comes. The off-screen and dummy
    // drivers have none, and SDL would look every millisecond instead: sleep, then look once.
    if (waitsOnDisplay_) return SDL_WaitEventTimeout(&e, milliseconds) != 0;
    SDL_Delay(static_cast<Uint32>(milliseconds));
    return SDL_PollEvent(&e) != 0;
}

void DesktopFrontend::runUndrawnFrame() {
    timeLapseFeeder_.settle();
    undrawnFrame_ = true;
    engine::SceneController::instance().mainLoop(kFrameSeconds);
    undrawnFrame_ = false;
    // A still frame cannot change the screen: the last frame's screen runs on.
    session_->recorder().frameRan(screenShown_);
    ++framesShown_;
    stats_.frameUndrawn(now());
}

void DesktopFrontend::startRecording() {
    auto recorder = std::make_unique<SessionRecorder>(options_.width, options_.height, seed_, kMaxScriptFileBytes,
                                                      checkpointHash, settingsAtStart_);
    recorder->listenTo(engine::SceneController::instance().getTouchDispatcher());
    session_ = std::make_unique<SessionKeeper>(std::move(recorder), options_.recordPath, defaultKeptSessionPath());
}

void DesktopFrontend::noteFocus(bool wasInBackground) {
    const bool inBackground = input_->focus().inBackground();
    if (inBackground == wasInBackground) return;
    if (inBackground) {
        session_->recorder().background();
    } else {
        session_->recorder().foreground();
    }
}

int DesktopFrontend::finish(int status) {
    if (session_) {
        std::string why;
        if (!session_->finish(&why)) {
            std::fprintf(stderr, "glowparlour: cannot write the recording '%s'%s\n", options_.recordPath.c_str(),
                         why.empty() ? "" : (": " + why).c_str());
            if (status == 0) status = 1;
        }
    }
    shutDown();
    std::string why;
    if (!frameLogPath_.empty() && !stats_.writeFrameLog(frameLogPath_, &why)) {
        std::fprintf(stderr, "glowparlour: cannot write the frame log %s: %s\n", echoedText(frameLogPath_).c_str(),
                     echoedReason(why).c_str());
        if (status == 0) status = 1;
    }
    if (options_.frameStatsPath.empty()) return status;
    if (!stats_.writeFile(options_.frameStatsPath, &why)) {
        const std::string reason = why.empty() ? "" : ": " + echoedReason(why);
        std::fprintf(stderr, "glowparlour: cannot write the frame stats %s%s\n", echoedText(options_.frameStatsPath).c_str(),
                     reason.c_str());
        return status == 0 ? 1 : status;
    }
    return status;
}

bool DesktopFrontend::drawFrame() {
    const bool sceneRunning = engine::SceneController::instance().getRunningScene() != nullptr;
    // A scene that comes back after none was shown is drawn whole.
    if (!sceneRunning) composer_.invalidate();
    const DesktopHost::Banner banner = host_->banner();
    if (banner != bannerShown_) {
        bannerShown_ = banner;
        const WindowSize device{composer_.frame().width, composer_.frame().height};
        presenter_->setBanner(banner == DesktopHost::Banner::None
                                  ? OverlayPicture()
                                  : paintBanner(device.width, device.height, banner == DesktopHost::Banner::Header));
    }
    const double layoutStart = now();
    const std::optional<engine::PixelBox> upload =
        presenter_->update(sceneRunning ? &composer_.frame() : nullptr, *overlays_, now());
    const double drawStart = now();
    frameParts_.layoutSeconds += drawStart - layoutStart;
    if (!upload) return false;
    window_->show(presenter_->shown(), presenter_->changedBoxes());
    frameParts_.drawSeconds += now() - drawStart;
    for (const engine::PixelBox& box : presenter_->changedBoxes()) {
        ++frameParts_.boxes;
        frameParts_.boxPixels += static_cast<long long>(box.right - box.left) * (box.bottom - box.top);
    }
    return true;
}

void DesktopFrontend::presentFrame() {
    window_->present();
    if (window_->needsWholeShow()) presenter_->windowLost();
}

void DesktopFrontend::stall() {
    std::fprintf(stderr, "glowparlour: frame loop stalled on %s\n", options_.stallPath.c_str());
    std::fflush(stderr);
    const int fd = ::open(options_.stallPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

std::string DesktopFrontend::windowStatePath() const {
    return engine::joinPath(engine::writableDirectory(), kWindowStateFile);
}

void DesktopFrontend::switchFullscreen() {
    if (!window_->setFullscreen(!window_->fullscreen())) return;
    // The size-changed event follows, but the next frame's presses already land on the new
    // placement.
    input_->setWindow(window_->id(), window_->size());
    presenter_->windowLost();
    window_->contentsLost();
}

bool DesktopFrontend::writeScreenshot() {
    const engine::Image shot = window_->readBack();
    if (shot.empty()) return false;
    if (!engine::writePngFile(shot, options_.screenshotPath)) {
        std::fprintf(stderr, "glowparlour: cannot write the screenshot %s\n", echoedText(options_.screenshotPath).c_str());
        return false;
    }
    return true;
}

void DesktopFrontend::shutDown() {
    timeLapseFeeder_.settle();
    // A picture the player saved is copied before the process ends, while the log still stands.
    if (host_) host_->finishCopies();
    // The mixer closes while SDL still runs: the recorder replaces the SDL audio engine first.
    if (SDL_WasInit(0) == 0 && !window_) return;
    // The frame drawer points into this front end's frame, the touch observer into its recorder.
    engine::SceneController::instance().setFrameDrawer(nullptr);
    engine::SceneController::instance().setShownFrame(nullptr);
    engine::SceneController::instance().getTouchDispatcher().setQueueObserver(nullptr);
    if (window_) {
        const WindowSize device{options_.width, options_.height};
        writeWindowState(windowStatePath(), {device, window_->windowedSize(), window_->fullscreen()});
    }
    engine::installAudio(nullptr);
    input_.reset();
    overlays_.reset();
    window_.reset();
    SDL_Quit();
}

}  // namespace

std::unique_ptr<Frontend> makeDesktopFrontend(const AppOptions& options) {
    return std::make_unique<DesktopFrontend>(options);
}

}  // namespace platform
