// Canvas: what node drawing talks to. The compositor implements it over a frame or a render
// target; nodes describe what to draw, the canvas decides how.
#pragma once

#include <cstdint>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/blend.h"

namespace engine {

class Texture;

/// One textured quad: `source` (in texture pixels, y down from the top-left) is mapped onto the
/// rect (0, 0, dest.width, dest.height) of content space, which `toCanvas` maps into canvas space
/// (canvas space: window units, origin bottom-left, y up).
struct TextureQuad {
    const Texture* texture = nullptr;
    Rect source;
    Size dest;
    AffineTransform toCanvas;
    bool flipX = false;
    uint8_t opacity = 255;
    Color3B color;
    BlendFunc blend;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void drawTexture(const TextureQuad& quad) = 0;
};

}  // namespace engine
