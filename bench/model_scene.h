// The model frame of the benchmarks: an opaque full-screen background stretched by x and y, six
// large translucent layers scaled uniformly, twenty small rotated sprites and one full-screen render
// target, built from generated pictures (no asset files) for a window of W x H.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/color_mask.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace bench {

/// A picture with flat regions and soft gradients, like the game's drawn art. `inset` pixels around
/// the edge are transparent; inside, alpha is `alpha` (premultiplied colours).
/// Large layers cover about 55% of the 768 x 1024 design window each.
inline engine::Image makePicture(int w, int h, int inset, uint8_t alpha, int seed) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = img.row(y);
        for (int x = 0; x < w; ++x) {
            uint8_t* p = row + x * 4;
            bool inside = x >= inset && x < w - inset && y >= inset && y < h - inset;
            if (!inside) continue;
            int band = ((x / 37 + y / 53 + seed) % 5);
            int r = (60 + band * 40 + seed * 13) & 255, g = (90 + (y * 120) / h) & 255, b = (140 + (x * 90) / w) & 255;
            p[0] = static_cast<uint8_t>(r * alpha / 255);
            p[1] = static_cast<uint8_t>(g * alpha / 255);
            p[2] = static_cast<uint8_t>(b * alpha / 255);
            p[3] = alpha;
        }
    }
    return img;
}

/// A large layer like the game's art (a dress, a face): an opaque ellipse filling the picture with
/// a soft edge, a translucent band across it (shading), transparent around it.
inline engine::Image makeLayer(int w, int h, int seed) {
    engine::Image img = makePicture(w, h, 0, 255, seed);
    const float cx = w / 2.0f, cy = h / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - cx) / cx, dy = (y + 0.5f - cy) / cy;
            float edge = (1.0f - std::sqrt(dx * dx + dy * dy)) * std::min(cx, cy);  // ~pixels inside
            float a = std::clamp(edge / 1.5f, 0.0f, 1.0f);
            if (y > h * 0.55f && y < h * 0.70f) a *= 0.5f;
            uint8_t* p = img.row(y) + x * 4;
            for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(std::lround(p[c] * a));
        }
    return img;
}

/// A small round sprite picture: an opaque disc with a soft rim.
inline engine::Image makeDisc(int size) {
    engine::Image img(size, size);
    const float c = size / 2.0f, radius = size / 2.0f - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            float a = std::clamp(radius - d, 0.0f, 1.0f);
            uint8_t* p = img.row(y) + x * 4;
            p[0] = static_cast<uint8_t>(250 * a), p[1] = static_cast<uint8_t>(200 * a), p[2] = static_cast<uint8_t>(60 * a);
            p[3] = static_cast<uint8_t>(255 * a);
        }
    return img;
}

struct ModelParts {
    std::shared_ptr<engine::Texture> background;
    std::vector<std::shared_ptr<engine::Texture>> layers;
    std::shared_ptr<engine::Texture> disc;
};

inline ModelParts makeModelParts() {
    ModelParts parts;
    parts.background = std::make_shared<engine::Texture>("bg", makePicture(768, 1024, 0, 255, 1));
    for (int i = 0; i < 6; ++i)
        parts.layers.push_back(std::make_shared<engine::Texture>("layer", makeLayer(680, 820, i + 2)));
    parts.disc = std::make_shared<engine::Texture>("disc", makeDisc(64));
    return parts;
}

/// Where the i-th large layer and the i-th small sprite stand, in window units.
inline engine::Vec2 layerPosition(int i, float w, float h) { return {w * (0.35f + 0.06f * i), h * (0.40f + 0.04f * i)}; }
inline engine::Vec2 spritePosition(int i, float w, float h) {
    return {w * (0.1f + 0.2f * (i % 5)), h * (0.12f + 0.2f * (i / 5))};
}
inline float spriteRotation(int i) { return 15.0f + 17.0f * i; }

struct ModelScene {
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<engine::RenderTarget> target;
};

inline ModelScene makeModelScene(const ModelParts& parts, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float xScale = w / 768, yScale = h / 1024, minScale = std::min(xScale, yScale);
    ModelScene model;
    model.scene = engine::Scene::create();
    auto background = engine::Sprite::createWithTexture(parts.background);
    background->setPosition(w / 2, h / 2);
    background->setScale(xScale, yScale);
    model.scene->addChild(background);
    for (int i = 0; i < 6; ++i) {
        auto layer = engine::Sprite::createWithTexture(parts.layers[i]);
        layer->setPosition(layerPosition(i, w, h));
        layer->setScale(minScale);
        model.scene->addChild(layer, 1);
    }
    for (int i = 0; i < 20; ++i) {
        auto sprite = engine::Sprite::createWithTexture(parts.disc);
        sprite->setPosition(spritePosition(i, w, h));
        sprite->setRotation(spriteRotation(i));
        sprite->setScale(minScale);
        model.scene->addChild(sprite, 2);
    }
    // The paint layer: a copy of the background with a stroke erased from it.
    model.target = engine::RenderTarget::create(width, height);
    model.target->begin();
    model.target->drawNode(*background);
    model.target->end();
    auto eraser = engine::Sprite::createWithTexture(parts.disc);
    eraser->setBlendFunc(engine::kBlendOutReverse);
    eraser->setScale(3 * minScale);
    model.target->begin();
    engine::setColorMask(false, false, false, true);
    for (int i = 0; i < 30; ++i) {
        eraser->setPosition(w * (0.3f + 0.012f * i), h * (0.45f + 0.008f * i));
        model.target->drawNode(*eraser);
    }
    engine::setColorMask(true, true, true, true);
    model.target->end();
    model.target->setPosition(w / 2, h / 2);
    model.scene->addChild(model.target, 3);
    return model;
}

}  // namespace bench
