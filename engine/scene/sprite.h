// Sprite: a node that shows a picture (a texture, or a rect of one) with tint, opacity,
// flip and a blend function.
#pragma once

#include <memory>
#include <string>

#include "engine/render/blend.h"
#include "engine/scene/node.h"

namespace engine {

class Texture;

class Sprite : public Node {
public:
    /// A sprite of the named picture from the texture cache (the placeholder when it is missing).
    static std::shared_ptr<Sprite> create(const std::string& pictureName);
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
    Sprite();

    const char* typeName() const override { return "Sprite"; }
    std::string pictureName() const override;

    /// Shows another picture, taking that picture's full size as the new content size.
    void setPicture(const std::string& pictureName);
    void setTexture(std::shared_ptr<Texture> texture);
    /// Gives the sprite another texture but keeps its content size, so the whole new texture is
    /// drawn stretched into the old rect.
    void setTextureKeepingRect(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }

    void setBlendFunc(BlendFunc blend) { setDrawn(blend_, blend); }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Canvas& canvas, const AffineTransform& toCanvas) const override;

private:
    std::shared_ptr<Texture> texture_;
    BlendFunc blend_ = kBlendOver;
};

}  // namespace engine
