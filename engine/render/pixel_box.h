// PixelBox: an axis-aligned box of whole pixels in an image, shared by the canvas and the frame
// composer's damage (which platforms read without seeing pixman).
#pragma once

#include <algorithm>

namespace engine {

/// An axis-aligned pixel box (x, y from the image's top-left corner), right and bottom exclusive.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

/// The smallest box holding both; an empty box adds nothing.
inline PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

/// The pixels in both, or an empty box.
inline PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    const PixelBox c{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    return c.empty() ? PixelBox{} : c;
}

/// Whether the two share at least one pixel.
inline bool overlap(const PixelBox& a, const PixelBox& b) { return !intersect(a, b).empty(); }

/// The number of pixels in the box (0 when empty).
inline long long area(const PixelBox& b) {
    return b.empty() ? 0 : static_cast<long long>(b.right - b.left) * (b.bottom - b.top);
}

}  // namespace engine
