// SDL2 window loop. Each frame: SDL events become queued touches (or go to an overlay), the game
// runs one frame of real elapsed time, its scene is drawn into an image with the overlays on top,
// uploaded to a streaming texture and shown scaled to the window; then the loop sleeps until the
// game's frame interval is over.
#include "platform/desktop/desktop_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "engine/base/log.h"
#include "engine/render/compositor.h"
#include "engine/render/image.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/overlay_message_box.h"
#include "platform/desktop/overlay_painter.h"
#include "platform/desktop/sdl_audio_engine.h"
#include "platform/desktop/touch_mapping.h"
#include "platform/desktop/url_opener.h"
#include "platform/desktop/window_fit.h"

namespace platform {

namespace {

constexpr const char* kTag = "desktop";
constexpr const char* kWindowTitle = "Glow Parlour";
/// How long the video advert placeholder stays up, in real seconds.
constexpr double kAdvertSeconds = 2.5;
/// A frame never advances the game by more than this, so a stall does not make timers leap.
constexpr double kMaxFrameSeconds = 0.1;
constexpr int kMouseTouchId = 0;
/// How often a window whose game is not running wakes to show its frame again.
constexpr Uint32 kIdleWaitMilliseconds = 100;

class DesktopFrontend : public Frontend {
public:
    explicit DesktopFrontend(const AppOptions& options) : options_(options) {}
    ~DesktopFrontend() override { shutDown(); }

    bool installServices() override;
    bool openSurface(engine::Size windowSize) override;
    int run() override;

private:
    void handleEvent(const SDL_Event& e);
    void handleWindowEvent(const SDL_WindowEvent& e);
    void pointerDown(int id, float x, float y);
    void pointerMove(int id, float x, float y);
    void pointerUp(int id, float x, float y);
    bool fingerToLogical(const SDL_TouchFingerEvent& f, float& x, float& y) const;
    int touchIdForFinger(SDL_FingerID finger);
    void updateBackgroundState();
    void pushTestClick();
    /// Puts the overlays on the frame the scene was drawn into and the result onto the window's back
    /// buffer.
    void drawFrame();
    /// The frame texture onto the window's back buffer (whose contents are undefined after a present).
    void copyFrameToWindow();
    bool writeScreenshot();
    double now() const;
    void shutDown();

    AppOptions options_;
    bool openExternally_ = false;
    DesktopHost* host_ = nullptr;
    OverlayMessageBox* messageBox_ = nullptr;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    engine::Image frame_;
    bool running_ = true;
    bool minimized_ = false;
    bool unfocused_ = false;
    bool inBackground_ = false;
    long long framesShown_ = 0;
    long long testClickFrame_ = 0;

    // Overlays, drawn again only when what they show changes.
    DesktopHost::Banner bannerShown_ = DesktopHost::Banner::None;
    OverlayPicture banner_;
    double advertUntil_ = -1;
    OverlayPicture advert_;
    unsigned messageRevision_ = 0;
    MessageBoxOverlay message_;

    /// Pointers that are down: true when the game got the press, false when an overlay took it.
    std::map<int, bool> pointers_;
    bool pressOnOk_ = false;
    std::map<SDL_FingerID, int> fingerIds_;
    int nextFingerId_ = 1;
};

bool DesktopFrontend::installServices() {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "glowparlour: SDL cannot start: %s\n", SDL_GetError());
        return false;
    }
    openExternally_ = std::getenv(kNoExternalOpenVariable) == nullptr && options_.screenshotAfterFrames < 0 &&
                      options_.clickAfterFrames < 0;

    if (auto sound = SdlAudioEngine::open(options_.assetsDir)) {
        engine::installAudio(std::move(sound));
    } else {
        engine::log(engine::LogLevel::Warn, kTag, "no audio at all: the game plays silently");
        engine::installAudio(nullptr);
    }
    auto box = std::make_unique<OverlayMessageBox>();
    messageBox_ = box.get();
    engine::installMessageBox(std::move(box));
    auto host = std::make_unique<DesktopHost>(openExternally_);
    host_ = host.get();
    engine::installHost(std::move(host));

    engine::setWritableDirectory(options_.dataDir.empty() ? engine::defaultWritableDirectory() : options_.dataDir);
    engine::SceneController::instance().getTextureCache().setAssetsDirectory(options_.assetsDir);
    engine::ParticleSystem::seedRandom(static_cast<unsigned>(std::time(nullptr)));
    return true;
}

bool DesktopFrontend::openSurface(engine::Size windowSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "glowparlour: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    // With no display SDL quietly falls back to an invisible off-screen driver; a player would
    // then wait for a window that never comes. Only an explicit SDL_VIDEODRIVER may ask for that.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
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

    const int w = static_cast<int>(windowSize.width);
    const int h = static_cast<int>(windowSize.height);
    // Fit the window to the screen; an off-screen driver has no real screen to fit, so its window
    // keeps the device size (and its screenshots the game's own pixels).
    SDL_Rect usable{0, 0, 0, 0};
    const bool realScreen = driver != "offscreen" && driver != "dummy";
    if (realScreen) SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize fitted = fitWindowToScreen({w, h}, {usable.w, usable.h});

    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fitted.width, fitted.height,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        std::fprintf(stderr, "glowparlour: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    // The frame is composed on the CPU already; all that is left is one copy (and a scale when
    // the window is smaller), which SDL's software renderer does straight into the window. A GL
    // renderer would save that little on a GPU, and on machines without one (Mesa's llvmpipe,
    // Xvfb) it costs most of a core at 60 frames a second. SDL_RENDER_DRIVER still picks another.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::fprintf(stderr, "glowparlour: cannot draw into the window: %s\n", SDL_GetError());
        return false;
    }
    // The game draws at the device size; SDL scales that into the window (letterboxed when the
    // window's shape differs) and maps mouse positions back to device units.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RenderSetLogicalSize(renderer_, w, h);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
        std::fprintf(stderr, "glowparlour: cannot make the frame texture: %s\n", SDL_GetError());
        return false;
    }
    // Frames are opaque: no blending (and no custom blend mode, which software renderers refuse).
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    frame_ = engine::Image(w, h);

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    engine::logDebug(kTag, "window %dx%d for a %dx%d game (video %s, renderer %s)", fitted.width, fitted.height, w, h,
                     driver.c_str(), info.name ? info.name : "?");
    return true;
}

double DesktopFrontend::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int DesktopFrontend::run() {
    engine::SceneController& controller = engine::SceneController::instance();
    // The scene is composed by the frame's own drawing step; the overlays go on top afterwards.
    controller.setFrameDrawer([this](engine::Scene& scene) { engine::drawScene(scene, frame_); });
    double last = now();
    while (running_) {
        const double frameStart = now();
        pushTestClick();
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleEvent(e);
        if (!running_) break;
        reapFinishedOpeners();

        if (minimized_ || !controller.isAnimating()) {
            // Minimised, or the game's frame loop is stopped (in the background): the frame cannot
            // change, so sleep until something happens and only show the last frame again.
            SDL_WaitEventTimeout(nullptr, kIdleWaitMilliseconds);
            last = now();
            if (!minimized_) {
                copyFrameToWindow();
                SDL_RenderPresent(renderer_);
            }
            continue;
        }
        const double t = now();
        controller.mainLoop(std::clamp(t - last, 0.0, kMaxFrameSeconds));
        last = t;
        if (host_->takeAdvertRequest()) advertUntil_ = now() + kAdvertSeconds;

        drawFrame();
        ++framesShown_;
        if (options_.screenshotAfterFrames > 0 && framesShown_ >= options_.screenshotAfterFrames) {
            const bool ok = writeScreenshot();
            shutDown();
            return ok ? 0 : 1;
        }
        SDL_RenderPresent(renderer_);

        const double interval = controller.getAnimationInterval();
        const double left = interval - (now() - frameStart);
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
    shutDown();
    return 0;
}

void DesktopFrontend::pushTestClick() {
    // The test hook's click goes through SDL's queue in window pixels, so SDL's own mapping to
    // the game's logical size is what gets tested.
    const long long frame = framesShown_ + 1;
    if (options_.clickAfterFrames < 1 || (frame != options_.clickAfterFrames && frame != options_.clickAfterFrames + 1)) {
        return;
    }
    // Once per frame, also when the loop idles without drawing one.
    if (frame == testClickFrame_) return;
    testClickFrame_ = frame;
    const bool press = frame == options_.clickAfterFrames;
    SDL_Event e{};
    e.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = press ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = options_.clickX;
    e.button.y = options_.clickY;
    SDL_PushEvent(&e);
}

void DesktopFrontend::drawFrame() {
    if (engine::SceneController::instance().getRunningScene() == nullptr) {
        std::fill(frame_.pixels.begin(), frame_.pixels.end(), uint8_t{0});
        for (std::size_t i = 3; i < frame_.pixels.size(); i += 4) frame_.pixels[i] = 255;
    }
    const DesktopHost::Banner banner = host_->banner();
    if (banner != bannerShown_) {
        bannerShown_ = banner;
        banner_ = banner == DesktopHost::Banner::None
                      ? OverlayPicture()
                      : paintBanner(frame_.width, frame_.height, banner == DesktopHost::Banner::Header);
    }
    banner_.compositeOnto(frame_);
    if (advertUntil_ > now()) {
        if (advert_.empty()) advert_ = paintAdvert(frame_.width, frame_.height);
        advert_.compositeOnto(frame_);
    }
    if (messageBox_->hasMessage()) {
        if (messageRevision_ != messageBox_->revision() || message_.picture.empty()) {
            messageRevision_ = messageBox_->revision();
            message_ = paintMessageBox(frame_.width, frame_.height, messageBox_->current().first,
                                       messageBox_->current().second);
        }
        message_.picture.compositeOnto(frame_);
    }
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
    copyFrameToWindow();
}

void DesktopFrontend::copyFrameToWindow() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

bool DesktopFrontend::writeScreenshot() {
    // Read the whole window as it is on screen: without the logical size, at window pixels.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    engine::Image shot(w, h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), w * 4) != 0) {
        std::fprintf(stderr, "glowparlour: cannot read the window back: %s\n", SDL_GetError());
        return false;
    }
    for (std::size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;
    if (!engine::writePngFile(shot, options_.screenshotPath)) {
        std::fprintf(stderr, "glowparlour: cannot write the screenshot '%s'\n", options_.screenshotPath.c_str());
        return false;
    }
    return true;
}

void DesktopFrontend::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT: handleWindowEvent(e.window); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                pointerDown(kMouseTouchId, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID) {
                pointerMove(kMouseTouchId, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                pointerUp(kMouseTouchId, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            float x = 0, y = 0;
            if (!fingerToLogical(e.tfinger, x, y)) break;
            const int id = touchIdForFinger(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) pointerDown(id, x, y);
            if (e.type == SDL_FINGERMOTION) pointerMove(id, x, y);
            if (e.type == SDL_FINGERUP) {
                pointerUp(id, x, y);
                fingerIds_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
            // Enter, Space or Escape answer the message box, as its OK button does.
            if (messageBox_->hasMessage() && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_SPACE ||
                                              e.key.keysym.sym == SDLK_ESCAPE)) {
                messageBox_->dismiss();
            } else if (e.key.keysym.sym == SDLK_ESCAPE) {
                advertUntil_ = -1;
            }
            break;
        default: break;
    }
}

void DesktopFrontend::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: running_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        default: return;
    }
    updateBackgroundState();
}

void DesktopFrontend::updateBackgroundState() {
    // Minimised or not the active window: the game is "in the background", as a phone app whose
    // screen is covered; each change is reported once.
    const bool background = minimized_ || unfocused_;
    if (background == inBackground_ || !engine::Application::instance()) return;
    inBackground_ = background;
    if (background) {
        engine::Application::instance()->applicationDidEnterBackground();
    } else {
        engine::Application::instance()->applicationWillEnterForeground();
    }
}

bool DesktopFrontend::fingerToLogical(const SDL_TouchFingerEvent& f, float& x, float& y) const {
    if (f.windowID != 0 && f.windowID != SDL_GetWindowID(window_)) return false;
    const engine::Vec2 p = fingerToDevice(f.x, f.y, {frame_.width, frame_.height});
    x = p.x;
    y = p.y;
    return true;
}

int DesktopFrontend::touchIdForFinger(SDL_FingerID finger) {
    auto it = fingerIds_.find(finger);
    if (it != fingerIds_.end()) return it->second;
    const int id = nextFingerId_++;
    fingerIds_[finger] = id;
    return id;
}

void DesktopFrontend::pointerDown(int id, float x, float y) {
    // While an overlay is up it takes every press, as a dialog on the phone does.
    if (advertUntil_ > now()) {
        advertUntil_ = -1;
        pointers_[id] = false;
        return;
    }
    if (messageBox_->hasMessage()) {
        pressOnOk_ = message_.okButton.contains(x, y);
        pointers_[id] = false;
        return;
    }
    pointers_[id] = true;
    engine::SceneController::instance().getTouchDispatcher().queueTouch(engine::TouchPhase::Began, id, {x, y});
}

void DesktopFrontend::pointerMove(int id, float x, float y) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second) return;
    engine::SceneController::instance().getTouchDispatcher().queueTouch(engine::TouchPhase::Moved, id, {x, y});
}

void DesktopFrontend::pointerUp(int id, float x, float y) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    const bool toGame = it->second;
    pointers_.erase(it);
    if (toGame) {
        engine::SceneController::instance().getTouchDispatcher().queueTouch(engine::TouchPhase::Ended, id, {x, y});
    } else if (pressOnOk_ && messageBox_->hasMessage() && message_.okButton.contains(x, y)) {
        pressOnOk_ = false;
        messageBox_->dismiss();
    }
}

void DesktopFrontend::shutDown() {
    // The mixer closes while SDL still runs: the recorder replaces the SDL audio engine first.
    if (SDL_WasInit(0) == 0 && !window_) return;
    // The frame drawer points into this front end's frame.
    engine::SceneController::instance().setFrameDrawer(nullptr);
    engine::installAudio(nullptr);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

}  // namespace

std::unique_ptr<Frontend> makeDesktopFrontend(const AppOptions& options) {
    return std::make_unique<DesktopFrontend>(options);
}

}  // namespace platform
