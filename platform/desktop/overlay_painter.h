// The desktop front end's own overlays, drawn with cairo (DejaVu Sans through fontconfig) once
// when they change and laid by the engine's compositor over the parts of a frame that are shown
// anew: the banner placeholder strip, the message box with its OK button, and the video advert
// placeholder.
#pragma once

#include <string>

#include "engine/render/image.h"
#include "engine/render/pixel_box.h"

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
    /// Takes cairo's finished drawing (and destroys the surface): its pixels are kept in the
    /// frame's channel order, so laying them over a frame needs no conversion.
    OverlayPicture(cairo_surface_t* surface, int x, int y);

    bool empty() const { return picture_.empty(); }
    /// Lays the picture over `frame` ("over" with premultiplied alpha), within `within` only.
    void compositeOnto(engine::Image& frame, engine::PixelBox within) const;
    void compositeOnto(engine::Image& frame) const { compositeOnto(frame, {0, 0, frame.width, frame.height}); }

private:
    engine::Image picture_;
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
