// PixelBox: an axis-aligned box of whole pixels in an image, shared by the canvas and the frame
// composer's damage (which platforms read without seeing pixman).
#pragma once

namespace engine {

/// An axis-aligned pixel box (x, y from the image's top-left corner), right and bottom exclusive.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

}  // namespace engine
