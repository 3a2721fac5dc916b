// X11ShmPresenter: puts the desktop window's pixels on an X11 screen without waiting for the
// server. The window is drawn into a shared-memory image (MIT-SHM) on an X connection of our own,
// so its replies and events never mix with SDL's; a present sends the boxes and returns, and the
// next write into the image first waits for the server to report it has read the last ones
// (normally long done by then: a frame later). SDL's own window surface would wait for the
// server's copy on every present. Leans on Xlib, its MIT-SHM extension and SDL's window info.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/desktop/window_fit.h"

namespace platform {

/// Environment variable that, set to 1, keeps the window on SDL's window surface (for measuring
/// against it, or a display where shared memory misbehaves).
inline constexpr const char* kSdlPresentVariable = "GLOWPARLOUR_SDL_PRESENT";

class X11ShmPresenter {
public:
    /// How to reach the window's X server; the defaults take SDL's own display.
    struct Def {
        /// The display to connect to (null: the one SDL's window is on).
        const char* displayName = nullptr;
        /// Timestamps, on a thread of its own, when the server reports each present done, for
        /// lastLatencySeconds().
        bool measureLatency = false;
    };

    /// A presenter for SDL's `window`, or null with the reason in `why` when it does not apply:
    /// not an X11 window, no X connection of our own, no MIT-SHM (or a remote server, which
    /// cannot share memory with us), a visual that is not 32 bits a pixel in our byte order, or
    /// any X error while setting up.
    static std::unique_ptr<X11ShmPresenter> open(SDL_Window* window, const Def& def, std::string* why);
    ~X11ShmPresenter();
    X11ShmPresenter(const X11ShmPresenter&) = delete;
    X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

    /// The window's pixel format (as SDL names it).
    Uint32 format() const { return format_; }

    /// The image to draw into, `size` pixels (made anew when the size changed), once the server
    /// has read what the last present sent; null with the reason in `why` on any X error or when
    /// the server does not answer. The surface stays valid until the next call or present.
    SDL_Surface* surfaceToDraw(WindowSize size, std::string* why);
    /// The image as last drawn (null before the first surfaceToDraw()), to read only.
    SDL_Surface* surface() const { return surface_; }

    /// Sends these rectangles (window pixels) of the image to the window and returns without
    /// waiting for the server; false with the reason in `why` on an X error.
    bool present(const SDL_Rect* rects, int count, std::string* why);
    /// Blocks until the server has read what the last present sent (at most a second); false with
    /// the reason in `why` when it failed or does not answer.
    bool waitForServer(std::string* why);

    /// Time the last surfaceToDraw() or present spent waiting for the server, in seconds.
    double lastWaitSeconds() const { return lastWait_; }
    /// From the last present's send to the server's report that it is done, in seconds, once
    /// known (a wait for the server learns it); negative when not (yet) known or not measured.
    /// Reading it forgets it.
    double takeLatencySeconds();

private:
    struct State;
    explicit X11ShmPresenter(std::unique_ptr<State> state);
    bool makeImage(WindowSize size, std::string* why);
    void dropImage();

    std::unique_ptr<State> state_;
    Uint32 format_ = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Surface* surface_ = nullptr;
    double lastWait_ = 0;
};

}  // namespace platform
