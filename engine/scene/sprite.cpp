// Sprite: shows a texture stretched over its content rect, with tint, opacity, flip and blend.
#include "engine/scene/sprite.h"

#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create(const std::string& pictureName) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setPicture(pictureName);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setTexture(std::move(texture));
    return sprite;
}

std::string Sprite::pictureName() const { return texture_ ? texture_->name() : std::string(); }

void Sprite::setPicture(const std::string& pictureName) {
    setTexture(SceneController::instance().getTextureCache().getTexture(pictureName));
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    setContentSize(texture_ ? texture_->size() : Size());
}

void Sprite::setTextureKeepingRect(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

void Sprite::draw(Canvas& canvas, const AffineTransform& toCanvas) const {
    if (!texture_) return;
    TextureQuad quad;
    quad.texture = texture_.get();
    quad.source = Rect(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
    quad.dest = getContentSize();
    quad.toCanvas = toCanvas;
    quad.flipX = isFlipX();
    quad.opacity = getOpacity();
    quad.color = getColor();
    quad.blend = blend_;
    canvas.drawTexture(quad);
}

}  // namespace engine
