// FocusTracker: whether the desktop window is covered the way a phone app's screen is. Minimised
// or not the active window, the game is in the background: the application hears of it once per
// change (its background callback stops the frame loop, its foreground callback starts it again)
// and the window runs no frames. Leans on SDL's window events and the engine's application.
#pragma once

#include <SDL.h>

namespace platform {

class FocusTracker {
public:
    /// Notes a window event; tells the application when the game goes to or comes back from the
    /// background.
    void windowEvent(const SDL_WindowEvent& e);

    bool minimized() const { return minimized_; }
    bool inBackground() const { return inBackground_; }
    /// Whether the window runs the game's frames now: not while minimised, nor while the game's
    /// frame loop is stopped.
    bool runsFrames() const;

private:
    void update();

    bool minimized_ = false;
    bool unfocused_ = false;
    bool inBackground_ = false;
};

}  // namespace platform
