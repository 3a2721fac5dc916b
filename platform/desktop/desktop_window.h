// DesktopWindow: the SDL window and its surface, which the game's frames are drawn into. Only the
// changed part of a frame is drawn (copied, or converted when the window's pixel format is not the
// engine's pixel order, and scaled with the filter's margin when the window is not the frame's
// size) and only that part is presented; the whole window is drawn and presented again when the
// window lost what it showed (exposed, resized, moved to another display, full screen switched,
// surface made anew). It can be read back as it shows. On an X11 display the surface is a
// shared-memory image of our own whose presents do not wait for the server (X11ShmPresenter);
// anywhere else, or when that fails, SDL's window surface. Leans on SDL2, the frame placement and
// the engine's scaler.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/pixel_box.h"
#include "platform/desktop/frame_placement.h"
#include "platform/desktop/x11_shm_presenter.h"

namespace platform {

class DesktopWindow {
public:
    /// A resizable window of `window` pixels for frames of `device` pixels; null (after printing
    /// why) when SDL cannot make one. SDL's video must be started. `present` says how to reach an
    /// X11 window's server (its defaults: SDL's own display); GLOWPARLOUR_SDL_PRESENT=1 keeps to
    /// SDL's window surface.
    static std::unique_ptr<DesktopWindow> open(const char* title, WindowSize window, WindowSize device,
                                               const X11ShmPresenter::Def& present = {});
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    Uint32 id() const { return SDL_GetWindowID(window_); }
    /// The window's size in the units of SDL's mouse positions.
    WindowSize size() const;
    /// Full screen at the desktop's own resolution (the frame scaled to fit it, letterboxed), or
    /// back into the window at its former size. False (with a log line) when SDL refuses; the
    /// window then stays as it was.
    bool setFullscreen(bool on);
    bool fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
    /// The window's size out of full screen: its size now, or the size it had when it went full
    /// screen.
    WindowSize windowedSize() const { return fullscreen() ? windowedSize_ : size(); }
    /// The window surface's pixel format (SDL_PIXELFORMAT_UNKNOWN without a surface), and its
    /// name for the log.
    Uint32 format() const;
    const char* formatName() const;

    /// Whether this window event leaves the window without what it showed, so that the next
    /// present must draw and present all of it.
    static bool losesContents(const SDL_WindowEvent& event);
    /// The window no longer shows what it was given: the next show draws the whole frame and the
    /// next present puts all of the window on screen.
    void contentsLost() { holdsFrame_ = false; }

    /// Draws the `changed` boxes of `frame` (device-sized; the rest is as last shown) into the
    /// window's surface at its placement: those boxes alone (scaled with the filter's margin) where
    /// the surface still holds the rest at the same place and size, else the whole window.
    void show(const engine::Image& frame, const std::vector<engine::PixelBox>& changed);
    void show(const engine::Image& frame, engine::PixelBox changed) {
        show(frame, std::vector<engine::PixelBox>{changed});
    }
    void show(const engine::Image& frame) { show(frame, {0, 0, frame.width, frame.height}); }
    /// Puts what was drawn since the last present on screen: those rectangles of the window only.
    void present();
    /// Blocks until the X server has put the last present on screen (SDL's own present waits for
    /// it already), for whatever reads the window from the server; false when it failed.
    bool finishPresents();
    /// The rectangles (window pixels) the last present put on screen.
    const std::vector<SDL_Rect>& presented() const { return presented_; }
    /// Whether the next show draws the whole frame (the window lost what it showed, or its way of
    /// presenting changed): the caller must then show again even if nothing changed.
    bool needsWholeShow() const { return !holdsFrame_; }
    /// Whether presents go through the shared-memory image (not SDL's window surface).
    bool presentsThroughSharedMemory() const { return shm_ != nullptr; }
    /// Time spent waiting for the X server to finish reading an earlier present since the last
    /// call, in seconds.
    double takeServerWaitSeconds();
    /// From a present's send to the server's report that it was done, in seconds, once known;
    /// negative when not known (not measured, or SDL's present, which waits itself).
    double takePresentLatencySeconds() { return shm_ ? shm_->takeLatencySeconds() : -1; }
    /// The whole window, bars included, as it shows, in the engine's pixel order; empty when SDL
    /// cannot read it.
    engine::Image readBack() const;

private:
    DesktopWindow() = default;
    /// The surface to draw into: the shared-memory image once the server is done with it, or the
    /// window's surface, made anew by SDL after a resize; null (with a log line) when there is none.
    SDL_Surface* surface();
    /// The surface as it shows, to read only.
    SDL_Surface* shownSurface() const;
    /// Gives up the shared-memory present for SDL's window surface (with a log line saying why).
    void fallBackToSdl(const std::string& why);
    /// Copies `box` of `pixels` (the engine's pixel order) into the surface at (x, y), converted
    /// where the surface's format is another.
    void copyInto(SDL_Surface* s, const engine::Image& pixels, engine::PixelBox box, int x, int y);
    void drawWhole(SDL_Surface* s, const engine::Image& frame, const FramePlacement& placement);
    /// Draws `box` of the frame's scale at the placement; the box in window pixels.
    SDL_Rect drawScaled(SDL_Surface* s, const engine::Image& frame, const FramePlacement& placement,
                        engine::PixelBox box);
    /// Writes `box` (clipped to the placement) of the frame's scale at `to`, rows `pitch` apart.
    static void scaleInBands(const engine::Image& frame, const FramePlacement& placement, engine::PixelBox box,
                             uint8_t* to, int pitch);

    SDL_Window* window_ = nullptr;
    /// The shared-memory present; null when SDL's window surface presents.
    std::unique_ptr<X11ShmPresenter> shm_;
    double serverWait_ = 0;
    /// The surface holds the whole frame as last shown, placed at `heldAt_` in a surface `heldSurface_`
    /// of `heldOutput_` pixels.
    bool holdsFrame_ = false;
    const SDL_Surface* heldSurface_ = nullptr;
    FramePlacement heldAt_;
    WindowSize heldOutput_;
    /// What the next present puts on screen: these rectangles, or the whole window.
    std::vector<SDL_Rect> pending_;
    bool presentWhole_ = true;
    std::vector<SDL_Rect> presented_;
    /// The scaled part of a frame before its conversion into a surface of another format, kept
    /// for its storage.
    engine::Image scaled_;
    WindowSize device_;
    WindowSize windowedSize_;
};

}  // namespace platform
