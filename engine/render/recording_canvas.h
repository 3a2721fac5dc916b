// RecordingCanvas: a canvas that keeps the quads it is asked to draw, in drawing order, so that a
// draw list can be diffed against another, replayed later or inspected (the frame composer, render
// target captures, tests and benchmarks all record through it).
#pragma once

#include <vector>

#include "engine/render/canvas.h"

namespace engine {

class RecordingCanvas : public Canvas {
public:
    void drawTexture(const TextureQuad& quad) override { quads_.push_back(quad); }

    /// Every quad drawn so far, in drawing order.
    const std::vector<TextureQuad>& quads() const { return quads_; }
    /// Forgets the quads, keeping the storage for the next recording.
    void clear() { quads_.clear(); }
    /// Draws every quad kept, in order, into `canvas`.
    void replay(Canvas& canvas) const {
        for (const TextureQuad& quad : quads_) canvas.drawTexture(quad);
    }

private:
    std::vector<TextureQuad> quads_;
};

}  // namespace engine
