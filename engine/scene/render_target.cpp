// RenderTarget: a texture whose pixels nodes are drawn into through the compositor, shown as a node
// through that same texture.
#include "engine/scene/render_target.h"

#include <algorithm>
#include <cmath>

#include "engine/base/large_block_pool.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/canvas.h"
#include "engine/render/color_mask.h"
#include "engine/render/compositor.h"
#include "engine/render/pixel_order.h"
#include "engine/render/pixman_canvas.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture.h"
#include "engine/runtime/scene_controller.h"
#include "engine/services/services.h"

namespace engine {

std::shared_ptr<RenderTarget> RenderTarget::create(int width, int height) {
    return std::make_shared<RenderTarget>(width, height);
}

std::shared_ptr<RenderTarget> RenderTarget::createWithPixels(Image pixels) {
    return std::make_shared<RenderTarget>(std::move(pixels));
}

void RenderTarget::mapPixelsAhead(int width, int height) {
    if (width <= 0 || height <= 0) return;
    LargeBlockPool::shared().mapAhead(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

namespace {

/// A transparent w x h picture over the block mapped ahead for it, if one was.
Image transparentMappedAhead(int width, int height) {
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels = PixelBytes::mappedAhead(static_cast<std::size_t>(image.width) * image.height * 4);
    return image;
}

}  // namespace

RenderTarget::RenderTarget(int width, int height) : RenderTarget(transparentMappedAhead(width, height)) {
    // A fresh block's pages would fault in on the first draw, a later frame (a window-sized
    // target: tens of milliseconds); the target's making is the place to pay for them, unless
    // they were mapped in ahead (then this is a read of resident pages).
    texture_->mutableImage().pixels.prefault();
    rememberProducedPixels(*texture_, {});
}

RenderTarget::RenderTarget(Image pixels) : texture_(std::make_shared<Texture>("RenderTarget", std::move(pixels))) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(texture_->size());
}

RenderTarget::~RenderTarget() { forgetProducedPixels(*texture_); }

void RenderTarget::begin() {
    drawing_ = true;
    sessionStarted_ = false;
    producing_ = false;
    produced_.clear();
}

void RenderTarget::noteDraw(const std::vector<TextureQuad>& quads, bool masked) {
    const Texture* self = texture_.get();
    const int w = texture_->width(), h = texture_->height();
    const bool normal = !masked && std::all_of(quads.begin(), quads.end(), [&](const TextureQuad& q) {
        return q.blend == kBlendOver && q.texture != self;
    });
    if (!sessionStarted_) {
        // Over opaque pixels the normal blend leaves them opaque, so the pixels are then exactly
        // what the draws leave, whatever the target held.
        producing_ = normal && !quads.empty() && PixmanCanvas::replacesEveryPixel(quads.front(), w, h);
    } else {
        producing_ = producing_ && normal;
    }
    sessionStarted_ = true;
    if (!producing_) {
        produced_.clear();
        return;
    }
    const std::vector<DrawRecord> records = drawRecordsOf(quads, w, h);
    produced_.insert(produced_.end(), records.begin(), records.end());
}

void RenderTarget::drawNode(const Node& node) {
    if (!drawing_) {
        log(LogLevel::Warn, "RenderTarget", "drawNode outside begin/end ignored");
        return;
    }
    std::vector<TextureQuad> quads;
    const bool masked = !(colorMask() == ColorMask{});
    // Only the pixels drawn over are new, so a frame showing the target redraws just those.
    texture_->pixelsChanged(drawNodeInto(node, texture_->mutableImage(), texture_.get(), &quads));
    noteDraw(quads, masked);
    markDrawChanged();
}

void RenderTarget::drawNodes(const std::vector<const Node*>& nodes) {
    if (!drawing_) {
        log(LogLevel::Warn, "RenderTarget", "drawNodes outside begin/end ignored");
        return;
    }
    std::vector<TextureQuad> quads;
    const bool masked = !(colorMask() == ColorMask{});
    texture_->pixelsChanged(drawNodesInto(nodes, texture_->mutableImage(), SceneController::instance().shownFrame(),
                                          texture_.get(), &quads));
    noteDraw(quads, masked);
    markDrawChanged();
}

void RenderTarget::end() {
    drawing_ = false;
    // Registered at the pixels' version now: any later change voids it.
    if (producing_) rememberProducedPixels(*texture_, std::move(produced_));
    produced_.clear();
    producing_ = false;
}

void RenderTarget::clear(float r, float g, float b, float a) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const int alpha = channel(a);
    auto premultiplied = [&](float v) { return static_cast<uint8_t>((channel(v) * alpha + 127) / 255); };
    uint8_t px[4];
    storePixel(px, premultiplied(r), premultiplied(g), premultiplied(b), static_cast<uint8_t>(alpha));
    PixelBytes& pixels = texture_->mutableImage().pixels;
    for (std::size_t i = 0; i < pixels.size(); i += 4) std::copy(px, px + 4, pixels.begin() + i);
    texture_->pixelsChanged();
    if (alpha == 0) rememberProducedPixels(*texture_, {});
    markDrawChanged();
}

bool RenderTarget::saveToFile(const std::string& fileName) const {
    return writePngFile(image(), joinPath(writableDirectory(), fileName));
}

Image RenderTarget::takeImage() {
    Image taken = std::move(texture_->mutableImage());
    texture_->mutableImage() = Image{};
    texture_->pixelsChanged();
    markDrawChanged();
    return taken;
}

void RenderTarget::draw(Canvas& canvas, const AffineTransform& toCanvas) const {
    if (image().empty()) return;
    TextureQuad quad;
    quad.texture = texture_.get();
    quad.source = Rect(0, 0, texture_->size().width, texture_->size().height);
    quad.dest = getContentSize();
    quad.toCanvas = toCanvas;
    quad.flipX = isFlipX();
    quad.opacity = getOpacity();
    quad.color = getColor();
    quad.blend = kBlendOver;
    canvas.drawTexture(quad);
}

}  // namespace engine
