// The desktop window and its presenting. The frame is placed by hand rather than through SDL's
// logical size, which would also rewrite mouse positions behind the input translator's back.
#include "platform/desktop/desktop_window.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/log.h"

namespace platform {

std::unique_ptr<DesktopWindow> DesktopWindow::open(const char* title, WindowSize window, WindowSize device) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->device_ = device;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    w->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window.width, window.height,
                                  SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        std::fprintf(stderr, "glowparlour: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    // The frame is composed on the CPU already; all that is left is one copy (and a scale when
    // the window is smaller), which SDL's software renderer does straight into the window. A GL
    // renderer would save that little on a GPU, and on machines without one (Mesa's llvmpipe,
    // Xvfb) it costs most of a core at 60 frames a second. SDL_RENDER_DRIVER still picks another.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        std::fprintf(stderr, "glowparlour: cannot draw into the window: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    w->softwareRenderer_ = SDL_GetRendererInfo(w->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The scale quality is taken when the texture is made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // In the window's own pixel format, copying the frame into the window is a plain copy (or a
    // scale without conversion) on every present; the conversion is paid once per changed row, on
    // upload.
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(w->window_);
    w->format_ = windowFormat != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(windowFormat) == 4 &&
                         !SDL_ISPIXELFORMAT_FOURCC(windowFormat)
                     ? windowFormat
                     : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
    w->texture_ = SDL_CreateTexture(w->renderer_, w->format_, SDL_TEXTUREACCESS_STREAMING, device.width, device.height);
    if (!w->texture_ && w->format_ != SDL_PIXELFORMAT_RGBA32) {
        w->format_ = SDL_PIXELFORMAT_RGBA32;
        w->texture_ =
            SDL_CreateTexture(w->renderer_, w->format_, SDL_TEXTUREACCESS_STREAMING, device.width, device.height);
    }
    if (!w->texture_) {
        std::fprintf(stderr, "glowparlour: cannot make the frame texture: %s\n", SDL_GetError());
        return nullptr;
    }
    // Frames are opaque: no blending (and no custom blend mode, which software renderers refuse).
    SDL_SetTextureBlendMode(w->texture_, SDL_BLENDMODE_NONE);
    return w;
}

DesktopWindow::~DesktopWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

WindowSize DesktopWindow::size() const {
    WindowSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

bool DesktopWindow::setFullscreen(bool on) {
    if (on == fullscreen()) return true;
    const WindowSize before = size();
    // The desktop's own mode: no mode switch, so the frame is scaled and letterboxed as in a
    // window of the screen's size, and the mouse keeps the screen's pixels.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::log(engine::LogLevel::Warn, "desktop", "cannot %s full screen: %s", on ? "go" : "leave",
                    SDL_GetError());
        return false;
    }
    if (on) {
        windowedSize_ = before;
    } else {
        // Not every video driver gives the window its former size back by itself.
        const WindowSize now = size();
        if (now.width != windowedSize_.width || now.height != windowedSize_.height) {
            SDL_SetWindowSize(window_, windowedSize_.width, windowedSize_.height);
        }
    }
    return true;
}

const char* DesktopWindow::rendererName() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name ? info.name : "?";
}

void DesktopWindow::show(const engine::Image& frame, engine::PixelBox changed) {
    changed = {std::max(changed.left, 0), std::max(changed.top, 0), std::min(changed.right, frame.width),
               std::min(changed.bottom, frame.height)};
    if (!changed.empty()) {
        const SDL_Rect rect{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
        const uint8_t* from = frame.row(changed.top) + changed.left * 4;
        void* to = nullptr;
        int pitch = 0;
        if (format_ == SDL_PIXELFORMAT_RGBA32) {
            SDL_UpdateTexture(texture_, &rect, from, frame.width * 4);
        } else if (SDL_LockTexture(texture_, &rect, &to, &pitch) == 0) {
            SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGBA32, from, frame.width * 4, format_, to, pitch);
            SDL_UnlockTexture(texture_);
        }
    }
    // The software renderer draws straight into the window's surface, which keeps what it was
    // given across presents: where the frame stands unscaled where it stood, copying the changed
    // box alone leaves the window as a whole copy would (the rest of a copy is most of a present).
    WindowSize output;
    SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
    const FramePlacement placement = placeFrame(output, device_);
    const bool unscaled = placement.width == device_.width && placement.height == device_.height;
    const bool samePlace = placement.x == heldAt_.x && placement.y == heldAt_.y && placement.width == heldAt_.width &&
                           placement.height == heldAt_.height && output.width == heldOutput_.width &&
                           output.height == heldOutput_.height;
    if (!changed.empty() && holdsFrame_ && unscaled && samePlace) {
        const SDL_Rect from{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
        const SDL_Rect to{placement.x + from.x, placement.y + from.y, from.w, from.h};
        SDL_RenderCopy(renderer_, texture_, &from, &to);
        return;
    }
    showAgain();
}

void DesktopWindow::showAgain() {
    // Placed in output pixels, which are the window's own unless the display scales it.
    WindowSize output;
    SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
    const FramePlacement placement = placeFrame(output, device_);
    const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
    // The opaque frame is copied without blending, so where it covers the whole output it writes
    // every pixel. There the software renderer's clear, a fill of the whole window (a tenth of
    // a moving frame's work at 1536 x 2048), would only be overwritten; a GPU renderer keeps its
    // clear, which costs it nothing and which it expects before each frame.
    if (!softwareRenderer_ || !placement.covers(output)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    holdsFrame_ = softwareRenderer_;
    heldAt_ = placement;
    heldOutput_ = output;
}

engine::Image DesktopWindow::readBack() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    engine::Image shot(w, h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), w * 4) != 0) {
        std::fprintf(stderr, "glowparlour: cannot read the window back: %s\n", SDL_GetError());
        return {};
    }
    for (std::size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;
    return shot;
}

}  // namespace platform
