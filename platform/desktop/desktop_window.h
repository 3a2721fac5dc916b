// DesktopWindow: the SDL window, its renderer and the streaming texture the game's frames go
// through. The changed part of a frame is uploaded, the frame drawn into the window at its
// placement (scaled by the renderer, letterboxed), presented, and can be read back as the window
// shows it. It goes full screen and back. Leans on SDL2 and the frame placement.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/render/image.h"
#include "engine/render/pixel_box.h"
#include "platform/desktop/frame_placement.h"

namespace platform {

class DesktopWindow {
public:
    /// A resizable window of `window` pixels for frames of `device` pixels; null (after printing
    /// why) when SDL cannot make one. SDL's video must be started.
    static std::unique_ptr<DesktopWindow> open(const char* title, WindowSize window, WindowSize device);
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
    /// The renderer's name, for the log.
    const char* rendererName() const;

    /// Uploads the `changed` part of `frame` (device-sized RGBA; the rest is as last uploaded) and
    /// draws the frame into the back buffer at its placement: the changed part alone where the
    /// window still holds the rest unscaled at the same place, else the whole frame.
    void show(const engine::Image& frame, engine::PixelBox changed);
    void show(const engine::Image& frame) { show(frame, {0, 0, frame.width, frame.height}); }
    /// Draws the last frame shown again (the back buffer's contents are undefined after a present).
    void showAgain();
    /// Puts the back buffer on screen.
    void present() { SDL_RenderPresent(renderer_); }
    /// The whole back buffer, bars included, as it will be presented; empty when SDL cannot read it.
    engine::Image readBack() const;

private:
    DesktopWindow() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    /// The texture's pixel format: the window's own where it has four bytes a pixel.
    Uint32 format_ = SDL_PIXELFORMAT_RGBA32;
    /// SDL's software renderer (the default here), whose clear is a fill of the whole window.
    bool softwareRenderer_ = false;
    /// The window's surface holds the whole frame as last shown, at `heldAt_` in an output of
    /// `heldOutput_` pixels (software renderer only: a GPU's back buffer is undefined after a present).
    bool holdsFrame_ = false;
    FramePlacement heldAt_;
    WindowSize heldOutput_;
    WindowSize device_;
    WindowSize windowedSize_;
};

}  // namespace platform
