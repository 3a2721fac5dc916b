// Compositor entry points: a whole scene into a frame, or one node into a render target's image.
// Both only read the graph; the canvas does the pixel work.
#include "engine/render/compositor.h"

#include "engine/render/color_mask.h"
#include "engine/render/pixman_canvas.h"
#include "engine/scene/node.h"

namespace engine {

void drawScene(const Node& root, Image& target, bool clear) {
    PixmanCanvas canvas(target);
    if (clear) canvas.clearBeforeFirstDraw();
    root.visit(canvas, AffineTransform::identity());
    canvas.finish();
}

void drawNodeInto(const Node& node, Image& target) {
    PixmanCanvas canvas(target, colorMask());
    const Node* parent = node.getParent();
    node.visit(canvas, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
    canvas.finish();
}

}  // namespace engine
