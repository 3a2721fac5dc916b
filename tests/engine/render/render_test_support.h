// Helpers of the compositor tests: solid and hand-made textures, pixel access and comparison with
// a tolerance, and their fixture (the clean engine's, whose reset also puts the colour mask back).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "tests/engine/support/engine_test.h"

namespace rendertest {

/// A premultiplied pixel: r, g, b, a.
using Px = std::array<int, 4>;

inline void fill(engine::Image& image, Px px) {
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c) image.pixels[i + c] = static_cast<uint8_t>(px[c]);
}

inline engine::Image solidImage(int w, int h, Px px) {
    engine::Image image(w, h);
    fill(image, px);
    return image;
}

inline std::shared_ptr<engine::Texture> solidTexture(int w, int h, Px px, const std::string& name = "solid") {
    return std::make_shared<engine::Texture>(name, solidImage(w, h, px));
}

/// A texture from rows of pixels, top row first.
inline std::shared_ptr<engine::Texture> textureFromPixels(int w, int h, const std::vector<Px>& pixels) {
    engine::Image image(w, h);
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 4; ++c) image.pixels[static_cast<std::size_t>(i) * 4 + c] = static_cast<uint8_t>(pixels[i][c]);
    return std::make_shared<engine::Texture>("pixels", std::move(image));
}

/// The pixel in column x, row y (row 0 at the top).
inline Px pixelAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline std::string show(Px p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", p[0], p[1], p[2], p[3]);
    return text;
}

inline ::testing::AssertionResult near(Px actual, Px expected, int tolerance = 2) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(actual[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure() << show(actual) << " is not within " << tolerance << " of "
                                                 << show(expected);
    return ::testing::AssertionSuccess();
}

/// A sprite of `texture` centred on the window point (x, y).
inline std::shared_ptr<engine::Sprite> spriteAt(std::shared_ptr<engine::Texture> texture, float x, float y) {
    auto sprite = engine::Sprite::createWithTexture(std::move(texture));
    sprite->setPosition(x, y);
    return sprite;
}

/// Whether `kept` (a damage-tracked frame) equals the whole scene drawn afresh, pixel for pixel.
inline ::testing::AssertionResult sameAsFullRedraw(const engine::Image& kept, const engine::Node& root) {
    engine::Image full(kept.width, kept.height);
    engine::drawScene(root, full);
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x)
            for (int c = 0; c < 4; ++c)
                if (kept.row(y)[x * 4 + c] != full.row(y)[x * 4 + c])
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << " is "
                                                         << int(kept.row(y)[x * 4 + c]) << ", a full redraw gives "
                                                         << int(full.row(y)[x * 4 + c]);
    return ::testing::AssertionSuccess();
}

using RenderTest = enginetest::EngineTest;

}  // namespace rendertest
