// RenderTarget: an image that nodes are drawn into through the compositor, shown as a node through
// a texture made from the image when it changed since the last frame.
#include "engine/scene/render_target.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/canvas.h"
#include "engine/render/compositor.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture.h"
#include "engine/services/services.h"

namespace engine {

std::shared_ptr<RenderTarget> RenderTarget::create(int width, int height) {
    return std::make_shared<RenderTarget>(width, height);
}

RenderTarget::RenderTarget(int width, int height) : image_(std::max(width, 0), std::max(height, 0)) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({static_cast<float>(image_.width), static_cast<float>(image_.height)});
}

void RenderTarget::begin() { drawing_ = true; }

void RenderTarget::drawNode(const Node& node) {
    if (!drawing_) {
        log(LogLevel::Warn, "RenderTarget", "drawNode outside begin/end ignored");
        return;
    }
    drawNodeInto(node, image_);
    textureStale_ = true;
}

void RenderTarget::end() { drawing_ = false; }

void RenderTarget::clear(float r, float g, float b, float a) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const int alpha = channel(a);
    auto premultiplied = [&](float v) { return static_cast<uint8_t>((channel(v) * alpha + 127) / 255); };
    const uint8_t px[4] = {premultiplied(r), premultiplied(g), premultiplied(b), static_cast<uint8_t>(alpha)};
    for (std::size_t i = 0; i < image_.pixels.size(); i += 4) std::copy(px, px + 4, image_.pixels.begin() + i);
    textureStale_ = true;
}

bool RenderTarget::saveToFile(const std::string& fileName) const {
    return writePngFile(image_, joinPath(writableDirectory(), fileName));
}

void RenderTarget::draw(Canvas& canvas, const AffineTransform& toCanvas) const {
    if (image_.empty()) return;
    if (textureStale_ || !texture_) {
        texture_ = std::make_shared<Texture>("RenderTarget", image_);
        textureStale_ = false;
    }
    TextureQuad quad;
    quad.texture = texture_.get();
    quad.source = Rect(0, 0, static_cast<float>(image_.width), static_cast<float>(image_.height));
    quad.dest = getContentSize();
    quad.toCanvas = toCanvas;
    quad.flipX = isFlipX();
    quad.opacity = getOpacity();
    quad.color = getColor();
    quad.blend = kBlendOver;
    canvas.drawTexture(quad);
}

}  // namespace engine
