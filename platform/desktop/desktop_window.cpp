// The desktop window and its presenting, straight through a surface: no renderer and no texture,
// so a frame costs one copy of its changed part into the surface (a conversion where
// the surface's format is not the engine's pixel order; a scale instead, straight into the
// surface, when the window is another size) and an update of that part of the window alone. The
// surface is the X11 shared-memory image where that works, else SDL's window surface.
// The frame is placed by hand; SDL's logical size would also rewrite mouse positions behind the
// input translator's back.
#include "platform/desktop/desktop_window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/log.h"
#include "engine/render/image_scaler.h"
#include "engine/render/pixel_order.h"
#include "platform/desktop/pixel_conversion.h"
#include "platform/desktop/row_bands.h"

namespace platform {

namespace {

/// Past this many rectangles waiting for one present, they are put on screen as one.
constexpr std::size_t kMostPendingRects = 64;

SDL_Rect boundingRect(const std::vector<SDL_Rect>& rects) {
    SDL_Rect all = rects.front();
    for (const SDL_Rect& r : rects) SDL_UnionRect(&all, &r, &all);
    return all;
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const char* title, WindowSize window, WindowSize device,
                                                   const X11ShmPresenter::Def& present) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->device_ = device;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    w->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window.width, window.height,
                                  SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        std::fprintf(stderr, "glowparlour: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    // The frame is composed on the CPU already: the video driver's own framebuffer (X11's shared
    // memory image) takes it as it is. A framebuffer emulated through a GL texture would cost most
    // of a core at 60 frames a second where there is no GPU (Mesa's llvmpipe, Xvfb). A driver with
    // no framebuffer of its own (Wayland) needs the emulated one: SDL decides once per process,
    // so the hint is only given to the drivers known to have theirs.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "x11") == 0 || SDL_strcmp(driver, "offscreen") == 0 ||
                   SDL_strcmp(driver, "dummy") == 0))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* sdlOnly = std::getenv(kSdlPresentVariable);
    std::string why;
    if (sdlOnly && std::strcmp(sdlOnly, "1") == 0) {
        why = std::string(kSdlPresentVariable) + "=1";
    } else {
        w->shm_ = X11ShmPresenter::open(w->window_, present, &why);
    }
    if (w->shm_) {
        engine::logDebug("desktop", "presenting through X11 shared memory, without waiting for the server");
    } else {
        engine::log(engine::LogLevel::Info, "desktop", "presenting through SDL's window surface: %s", why.c_str());
    }
    if (!w->surface()) {
        std::fprintf(stderr, "glowparlour: cannot draw into the window: %s\n", SDL_GetError());
        return nullptr;
    }
    return w;
}

DesktopWindow::~DesktopWindow() {
    // Our X connection lets go of the window (once the server is done with its image) before SDL
    // destroys it.
    shm_.reset();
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
    contentsLost();
    return true;
}

Uint32 DesktopWindow::format() const {
    const SDL_Surface* s = shownSurface();
    return s ? s->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
}

const char* DesktopWindow::formatName() const {
    const SDL_Surface* s = shownSurface();
    return s ? SDL_GetPixelFormatName(s->format->format) : "?";
}

double DesktopWindow::takeServerWaitSeconds() {
    const double waited = serverWait_;
    serverWait_ = 0;
    return waited;
}

bool DesktopWindow::losesContents(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            return true;
        default:
            return false;
    }
}

SDL_Surface* DesktopWindow::surface() {
    if (shm_) {
        std::string why;
        SDL_Surface* s = shm_->surfaceToDraw(size(), &why);
        serverWait_ += shm_->lastWaitSeconds();
        if (s) return s;
        fallBackToSdl(why);
    }
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) engine::log(engine::LogLevel::Warn, "desktop", "the window has no surface: %s", SDL_GetError());
    return s;
}

SDL_Surface* DesktopWindow::shownSurface() const {
    if (shm_) return shm_->surface();
    return SDL_GetWindowSurface(window_);
}

void DesktopWindow::fallBackToSdl(const std::string& why) {
    engine::log(engine::LogLevel::Warn, "desktop", "presenting through SDL's window surface from now on: %s",
                why.c_str());
    shm_.reset();
    // SDL's surface holds nothing yet: all of the frame goes into it and on screen.
    contentsLost();
    pending_.clear();
    presentWhole_ = true;
}

void DesktopWindow::copyInto(SDL_Surface* s, const engine::Image& pixels, engine::PixelBox box, int x, int y) {
    if (box.empty()) return;
    const bool lock = SDL_MUSTLOCK(s);
    if (lock && SDL_LockSurface(s) != 0) return;
    uint8_t* to = static_cast<uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch +
                  static_cast<std::size_t>(x) * s->format->BytesPerPixel;
    const int width = box.right - box.left;
    const std::size_t toPitch = static_cast<std::size_t>(s->pitch);
    const Uint32 format = s->format->format;
    std::atomic<bool> failed{false};
    // A large box is copied by the threads the compose just used, each its own rows.
    inRowBands(width, box.bottom - box.top, [&](int top, int bottom) {
        if (!convertFramePixels(width, bottom - top, engine::pixelOrder(), pixels.row(box.top + top) + box.left * 4,
                                pixels.width * 4, format, to + static_cast<std::size_t>(top) * toPitch, s->pitch))
            failed = true;
    });
    if (failed) {
        engine::log(engine::LogLevel::Warn, "desktop", "cannot convert the frame for the window: %s", SDL_GetError());
    }
    if (lock) SDL_UnlockSurface(s);
}

void DesktopWindow::drawWhole(SDL_Surface* s, const engine::Image& frame, const FramePlacement& placement) {
    const WindowSize output{s->w, s->h};
    if (!placement.covers(output)) {
        // The bars alone: the frame covers the rest.
        const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
        const SDL_Rect bars[] = {{0, 0, output.width, placement.y},
                                 {0, placement.y + placement.height, output.width,
                                  output.height - placement.y - placement.height},
                                 {0, placement.y, placement.x, placement.height},
                                 {placement.x + placement.width, placement.y,
                                  output.width - placement.x - placement.width, placement.height}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, black);
    }
    if (placement.width == frame.width && placement.height == frame.height) {
        copyInto(s, frame, {0, 0, frame.width, frame.height}, placement.x, placement.y);
    } else {
        drawScaled(s, frame, placement, {0, 0, placement.width, placement.height});
    }
}

SDL_Rect DesktopWindow::drawScaled(SDL_Surface* s, const engine::Image& frame, const FramePlacement& placement,
                                   engine::PixelBox box) {
    box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, placement.width),
           std::min(box.bottom, placement.height)};
    if (box.empty()) return {placement.x, placement.y, 0, 0};
    const SDL_Rect drawn{placement.x + box.left, placement.y + box.top, box.right - box.left, box.bottom - box.top};
    if (holdsOrderAsIs(s->format->format, engine::pixelOrder()) && s->pitch % 4 == 0) {
        // The surface holds the frame's own bytes: the scale is written straight into it.
        const bool lock = SDL_MUSTLOCK(s);
        if (lock && SDL_LockSurface(s) != 0) return drawn;
        uint8_t* to = static_cast<uint8_t*>(s->pixels) + static_cast<std::size_t>(drawn.y) * s->pitch +
                      static_cast<std::size_t>(drawn.x) * 4;
        scaleInBands(frame, placement, box, to, s->pitch);
        if (lock) SDL_UnlockSurface(s);
        return drawn;
    }
    scaled_.width = drawn.w;
    scaled_.height = drawn.h;
    scaled_.pixels.resize(static_cast<std::size_t>(drawn.w) * drawn.h * 4);
    scaleInBands(frame, placement, box, scaled_.pixels.data(), drawn.w * 4);
    copyInto(s, scaled_, {0, 0, scaled_.width, scaled_.height}, drawn.x, drawn.y);
    return drawn;
}

void DesktopWindow::scaleInBands(const engine::Image& frame, const FramePlacement& placement, engine::PixelBox box,
                                 uint8_t* to, int pitch) {
    // Each band is a box of the same scale: its pixels are those of the whole box.
    inRowBands(box.right - box.left, box.bottom - box.top, [&](int top, int bottom) {
        engine::scaleBoxInto(frame, placement.width, placement.height,
                             {box.left, box.top + top, box.right, box.top + bottom},
                             to + static_cast<std::size_t>(top) * static_cast<std::size_t>(pitch), pitch);
    });
}

void DesktopWindow::show(const engine::Image& frame, const std::vector<engine::PixelBox>& changed) {
    SDL_Surface* s = surface();
    if (!s || frame.empty()) return;
    // Placed in the surface's pixels, which are the window's own unless the display scales it.
    const WindowSize output{s->w, s->h};
    const FramePlacement placement = placeFrame(output, device_);
    const bool samePlace = holdsFrame_ && s == heldSurface_ && placement.x == heldAt_.x && placement.y == heldAt_.y &&
                           placement.width == heldAt_.width && placement.height == heldAt_.height &&
                           output.width == heldOutput_.width && output.height == heldOutput_.height;
    if (!samePlace) {
        drawWhole(s, frame, placement);
        holdsFrame_ = true;
        heldSurface_ = s;
        heldAt_ = placement;
        heldOutput_ = output;
        pending_.clear();
        presentWhole_ = true;
        return;
    }
    const bool unscaled = placement.width == frame.width && placement.height == frame.height;
    for (engine::PixelBox box : changed) {
        box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, frame.width),
               std::min(box.bottom, frame.height)};
        if (box.empty()) continue;
        SDL_Rect drawn;
        if (unscaled) {
            copyInto(s, frame, box, placement.x + box.left, placement.y + box.top);
            drawn = {placement.x + box.left, placement.y + box.top, box.right - box.left, box.bottom - box.top};
        } else {
            const engine::PixelBox scaled = engine::scaledDamage(frame, placement.width, placement.height, box);
            if (scaled.empty()) continue;
            drawn = drawScaled(s, frame, placement, scaled);
        }
        if (!presentWhole_) pending_.push_back(drawn);
    }
    if (pending_.size() > kMostPendingRects) pending_.assign(1, boundingRect(pending_));
}

void DesktopWindow::present() {
    presented_.clear();
    if (shm_) {
        const SDL_Surface* s = shm_->surface();
        std::vector<SDL_Rect> rects = presentWhole_ && s ? std::vector<SDL_Rect>{{0, 0, s->w, s->h}} : pending_;
        pending_.clear();
        if (rects.empty()) return;
        std::string why;
        const bool sent = shm_->present(rects.data(), static_cast<int>(rects.size()), &why);
        serverWait_ += shm_->lastWaitSeconds();
        if (!sent) {
            fallBackToSdl(why);
            return;
        }
        presented_ = std::move(rects);
        presentWhole_ = false;
        return;
    }
    if (presentWhole_) {
        const SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (s && SDL_UpdateWindowSurface(window_) == 0) {
            presented_.push_back({0, 0, s->w, s->h});
            presentWhole_ = false;
        }
    } else if (!pending_.empty()) {
        if (SDL_UpdateWindowSurfaceRects(window_, pending_.data(), static_cast<int>(pending_.size())) == 0) {
            presented_ = pending_;
        } else {
            // What the window shows is not known now: all of it goes at the next present.
            presentWhole_ = true;
        }
    }
    pending_.clear();
}

bool DesktopWindow::finishPresents() {
    if (!shm_) return true;
    std::string why;
    if (shm_->waitForServer(&why)) return true;
    fallBackToSdl(why);
    return false;
}

engine::Image DesktopWindow::readBack() const {
    // Read only, so the server may still be reading the shared image too.
    SDL_Surface* s = shownSurface();
    if (!s) {
        std::fprintf(stderr, "glowparlour: cannot read the window back: %s\n", SDL_GetError());
        return {};
    }
    engine::Image shot(s->w, s->h);
    const bool lock = SDL_MUSTLOCK(s);
    if (lock && SDL_LockSurface(s) != 0) return {};
    const int converted = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                                            sdlFormatOf(engine::pixelOrder()), shot.pixels.data(), s->w * 4);
    if (lock) SDL_UnlockSurface(s);
    if (converted != 0) {
        std::fprintf(stderr, "glowparlour: cannot read the window back: %s\n", SDL_GetError());
        return {};
    }
    for (std::size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;
    return shot;
}

}  // namespace platform
