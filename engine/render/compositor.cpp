// Compositor entry points: a whole scene into a frame, one node into a render target's image, or
// one premultiplied picture over part of another (the front ends' overlays). The scene ones only
// read the graph; the canvas does the pixel work.
#include "engine/render/compositor.h"

#include <algorithm>

#include "engine/render/color_mask.h"
#include "engine/render/pixman_canvas.h"
#include "engine/render/resample_cache.h"
#include "engine/scene/node.h"

namespace engine {

void drawScene(const Node& root, Image& target, bool clear) {
    PixmanCanvas canvas(target);
    if (clear) canvas.clearBeforeFirstDraw();
    root.visit(canvas, AffineTransform::identity());
    canvas.finish();
}

PixelBox drawNodeInto(const Node& node, Image& target) {
    PixmanCanvas canvas(target, colorMask());
    const Node* parent = node.getParent();
    node.visit(canvas, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
    canvas.finish();
    return canvas.touched();
}

void compositeOver(const Image& picture, int x, int y, Image& target, PixelBox within) {
    if (picture.empty() || target.empty()) return;
    // Both sides in the same (swapped) pixman format: over treats the colour channels alike.
    const int left = std::max({within.left, x, 0}), top = std::max({within.top, y, 0});
    const int right = std::min({within.right, x + picture.width, target.width});
    const int bottom = std::min({within.bottom, y + picture.height, target.height});
    if (right <= left || bottom <= top) return;
    pixman_image_t* src =
        pixman_image_create_bits(kPixmanFormat, picture.width, picture.height,
                                 reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(picture.pixels.data())), picture.width * 4);
    pixman_image_t* dst = pixman_image_create_bits(kPixmanFormat, target.width, target.height,
                                                   reinterpret_cast<uint32_t*>(target.pixels.data()), target.width * 4);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, left - x, top - y, 0, 0, left, top, right - left,
                             bottom - top);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

}  // namespace engine
