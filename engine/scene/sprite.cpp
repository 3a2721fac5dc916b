// Sprite: shows a texture stretched over its content rect, with tint, opacity, flip and blend.
#include "engine/scene/sprite.h"

#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"

namespace engine {

// Both factories and the other setters end in setTextureKeepingRect, which alone swaps the texture
// and marks the drawing changed; draw then stretches that texture over the content rect.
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
    setTextureKeepingRect(std::move(texture));
    // Reads texture_ because the parameter has been moved from. This runs even for an unchanged
    // texture, so a rect kept from an earlier picture returns to full size; null gives Size().
    setContentSize(texture_ ? texture_->size() : Size());
}

void Sprite::setTextureKeepingRect(std::shared_ptr<Texture> texture) {
    // Setting the same texture again, or null over null, marks no redraw.
    if (texture == texture_) return;
    texture_ = std::move(texture);
    markDrawChanged();
}

void Sprite::draw(Canvas& canvas, const AffineTransform& toCanvas) const {
    if (texture_) drawTextureOverContent(canvas, toCanvas, *texture_, blend_);
}

}  // namespace engine
