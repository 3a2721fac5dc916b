// DamagedFrame: the frame the browser's canvas shows, kept between animation
// frames and brought up to date only where the scene changed (the engine's
// damage-tracked composer), with the box that changed since it was last put
// into the canvas. A frame in which nothing moved has nothing to put, so the
// page neither composes nor copies pixels for it. With no scene running the
// frame is black.
#pragma once

#include "engine/render/frame_composer.h"
#include "engine/render/image.h"
#include "engine/render/pixel_box.h"

namespace engine {
class Node;
}

namespace platform {

class DamagedFrame {
public:
    /// A `width` x `height` frame; the first compose damages all of it.
    DamagedFrame(int width, int height);

    /// Brings the frame up to date with `scene` (null: no scene, an opaque black
    /// frame).
    void compose(const engine::Node* scene);
    /// Everything must be put again at the next take (the canvas lost or changed
    /// its pixels).
    void invalidate() { pending_ = {0, 0, width_, height_}; }
    /// The box changed since the last take (empty when nothing did); the next
    /// take starts afresh.
    engine::PixelBox takeChanged();

    const engine::Image& pixels() const { return sceneShown_ ? composer_.frame() : black_; }
    /// The damage-tracked frame itself, which a capture of the screen starts from.
    const engine::FrameComposer& composer() const { return composer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void add(engine::PixelBox box);

    int width_, height_;
    engine::FrameComposer composer_;
    engine::Image black_;
    bool sceneShown_ = false;
    bool blackShown_ = false;
    engine::PixelBox pending_;
};

}  // namespace platform
