// Compositor: draws a scene graph into a premultiplied RGBA8 image with pixman. Drawing only
// reads the graph. Pictures drawn at one fixed scale keep a resampled copy per (texture, scale).
#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/pixel_box.h"

namespace engine {

class FrameComposer;
class Node;
class Texture;

/// Draws `root` and its subtree into `target` (cleared to opaque black first when `clear`).
/// Window space maps onto the image: window (0, 0) is the image's bottom-left pixel corner.
void drawScene(const Node& root, Image& target, bool clear = true);

/// Draws one node with its children where it stands on the screen (its world transform) into
/// `target`, without clearing, honouring the current colour mask. Returns a box holding every
/// pixel that may have changed (empty when none did). With every channel writable it is drawn in
/// bands on the worker pool (see drawQuadsInto), except that a node that shows `targetTexture`
/// (the texture over `target`'s pixels, if any) is drawn quad by quad. With `drawn`, the quads
/// drawn go there (none when a colour mask was on).
PixelBox drawNodeInto(const Node& node, Image& target, const Texture* targetTexture = nullptr,
                      std::vector<TextureQuad>* drawn = nullptr);

/// Draws `nodes` in order, each as `drawNodeInto` does, into `target`, whose pixels they are all to
/// replace. With `shown` (the frame on screen) and every channel writable, starts from the shown
/// frame where the nodes draw what it shows (see FrameComposer::drawFromFrame), which gives the
/// same pixels; not when a node reads `targetTexture` (the texture over `target`'s pixels, if any).
/// Returns a box holding every pixel that may have changed. With `drawn`, as drawNodeInto.
PixelBox drawNodesInto(const std::vector<const Node*>& nodes, Image& target, const FrameComposer* shown = nullptr,
                       const Texture* targetTexture = nullptr, std::vector<TextureQuad>* drawn = nullptr);

/// Lays `picture` (premultiplied) with its top-left pixel at (x, y) of `target` over it ("over"),
/// changing no pixel outside `within`.
void compositeOver(const Image& picture, int x, int y, Image& target, PixelBox within);

}  // namespace engine
