// The desktop front end's own overlays, drawn with cairo (DejaVu Sans through fontconfig) once
// when they change and laid over each frame: the banner placeholder strip, the message box with
// its OK button, and the video advert placeholder.
#pragma once

#include <string>

#include "engine/render/image.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

/// A rectangle in frame pixels, origin top-left, y down (the same space as mouse positions).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

/// A premultiplied picture at a place on the frame.
class OverlayPicture {
public:
    OverlayPicture() = default;
    OverlayPicture(cairo_surface_t* surface, int x, int y) : surface_(surface), x_(x), y_(y) {}
    ~OverlayPicture();
    OverlayPicture(OverlayPicture&& other) noexcept;
    OverlayPicture& operator=(OverlayPicture&& other) noexcept;
    OverlayPicture(const OverlayPicture&) = delete;
    OverlayPicture& operator=(const OverlayPicture&) = delete;

    bool empty() const { return surface_ == nullptr; }
    /// Lays the picture over `frame` ("over" with premultiplied alpha).
    void compositeOnto(engine::Image& frame) const;

private:
    cairo_surface_t* surface_ = nullptr;
    int x_ = 0, y_ = 0;
};

/// Height of the banner strip for a frame of this size.
int bannerHeight(int frameWidth, int frameHeight);
/// The banner placeholder strip across the top or the bottom of the frame.
OverlayPicture paintBanner(int frameWidth, int frameHeight, bool top);

struct MessageBoxOverlay {
    OverlayPicture picture;
    PixelRect box;
    PixelRect okButton;
};
/// The frame dimmed, a box with the title and the wrapped text, and an OK button.
MessageBoxOverlay paintMessageBox(int frameWidth, int frameHeight, const std::string& title, const std::string& text);

/// The full-frame video advert placeholder.
OverlayPicture paintAdvert(int frameWidth, int frameHeight);

}  // namespace platform
