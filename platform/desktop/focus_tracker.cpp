// Window focus and minimising to the application's background and foreground callbacks.
#include "platform/desktop/focus_tracker.h"

#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"

namespace platform {

void FocusTracker::windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        default: return;
    }
    update();
}

void FocusTracker::update() {
    // A minimise usually comes with a focus loss and a restore with a focus gain: each change of
    // the combined state is reported once.
    const bool background = minimized_ || unfocused_;
    engine::Application* app = engine::Application::instance();
    if (background == inBackground_ || !app) return;
    inBackground_ = background;
    if (background) {
        app->applicationDidEnterBackground();
    } else {
        app->applicationWillEnterForeground();
    }
}

bool FocusTracker::runsFrames() const { return !minimized_ && engine::SceneController::instance().isAnimating(); }

}  // namespace platform
