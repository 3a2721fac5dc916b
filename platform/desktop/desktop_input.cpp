// The desktop window's events, each handed to the part whose job it is.
#include "platform/desktop/desktop_input.h"

namespace platform {

namespace {

/// F11, or Enter with Alt held (either Enter key): the desktop's usual full-screen keys.
bool isFullscreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

}  // namespace

void DesktopInput::handle(const SDL_Event& e, double now) {
    switch (e.type) {
        case SDL_QUIT: quitRequested_ = true; return;
        case SDL_WINDOWEVENT: windowEvent(e.window); return;
        case SDL_KEYDOWN:
            // A held key repeats; one press answers one message, so a queue of them is not
            // dismissed unread, and one press switches full screen once. Alt+Enter switches
            // only: it does not answer a message as Enter does.
            if (e.key.repeat) return;
            if (isFullscreenKey(e.key.keysym)) {
                fullscreenToggle_ = !fullscreenToggle_;
                return;
            }
            overlays_.key(e.key.keysym.sym, now);
            return;
        default: break;
    }
    if (const auto pointer = translator_.translate(e)) router_.route(*pointer, now);
}

void DesktopInput::windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: quitRequested_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            translator_.setWindow(translator_.windowId(), {e.data1, e.data2});
            break;
        default: focus_.windowEvent(e); break;
    }
}

}  // namespace platform
