// Compositor entry points: a whole scene into a frame, one node into a render target's image, or
// one premultiplied picture over part of another (the front ends' overlays). The scene ones only
// read the graph; the canvas does the pixel work.
#include "engine/render/compositor.h"

#include <algorithm>

#include "engine/render/color_mask.h"
#include "engine/render/frame_composer.h"
#include "engine/render/pixman_canvas.h"
#include "engine/render/recording_canvas.h"
#include "engine/render/resample_cache.h"
#include "engine/scene/node.h"

namespace engine {

void drawScene(const Node& root, Image& target, bool clear) {
    PixmanCanvas canvas(target);
    if (clear) canvas.clearBeforeFirstDraw();
    root.visit(canvas, AffineTransform::identity());
    canvas.finish();
}

namespace {

/// The transform a scene's visit hands `node`: its ancestors' transforms multiplied from the root
/// down, in the order drawing multiplies them, so that a node drawn on its own gives exactly the
/// quads it gives on the screen.
AffineTransform parentToWindow(const Node& node) {
    std::vector<const Node*> ancestors;
    for (const Node* p = node.getParent(); p; p = p->getParent()) ancestors.push_back(p);
    AffineTransform t = AffineTransform::identity();
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) t = t.concat((*it)->nodeToParentTransform());
    return t;
}

/// Whether a quad shows `targetTexture`, the picture being drawn into.
bool readsTarget(const std::vector<TextureQuad>& quads, const Texture* targetTexture) {
    return targetTexture && std::any_of(quads.begin(), quads.end(),
                                        [&](const TextureQuad& q) { return q.texture == targetTexture; });
}

/// `quads` into `target`: in bands on the pool, unless a quad reads the pixels being written,
/// which needs them drawn one quad after another.
PixelBox drawRecorded(const RecordingCanvas& recorder, Image& target, const Texture* targetTexture) {
    if (!readsTarget(recorder.quads(), targetTexture)) return drawQuadsInto(recorder.quads(), target);
    PixmanCanvas canvas(target);
    recorder.replay(canvas);
    canvas.finish();
    return canvas.touched();
}

}  // namespace

PixelBox drawNodeInto(const Node& node, Image& target, const Texture* targetTexture) {
    if (colorMask() == ColorMask{}) {
        RecordingCanvas recorder;
        node.visit(recorder, parentToWindow(node));
        return drawRecorded(recorder, target, targetTexture);
    }
    PixmanCanvas canvas(target, colorMask());
    node.visit(canvas, parentToWindow(node));
    canvas.finish();
    return canvas.touched();
}

PixelBox drawNodesInto(const std::vector<const Node*>& nodes, Image& target, const FrameComposer* shown,
                       const Texture* targetTexture) {
    if (colorMask() == ColorMask{}) {
        // All the nodes in one banded draw: one wake of the pool's threads.
        RecordingCanvas recorder;
        for (const Node* node : nodes)
            if (node) node->visit(recorder, parentToWindow(*node));
        // A node that shows the target itself reads the pixels being written: drawn quad by quad.
        if (shown && !readsTarget(recorder.quads(), targetTexture) && shown->drawFromFrame(recorder.quads(), target))
            return {0, 0, target.width, target.height};
        return drawRecorded(recorder, target, targetTexture);
    }
    PixelBox touched;
    for (const Node* node : nodes)
        if (node) touched = unite(touched, drawNodeInto(*node, target, targetTexture));
    return touched;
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
