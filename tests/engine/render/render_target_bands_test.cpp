// Drawing into a render target in bands on several threads: the pixels and the box handed back
// equal one canvas drawing the quads one by one, and a quad that reads the target it draws into is
// still drawn one quad after another.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/worker_pool.h"
#include "engine/render/color_mask.h"
#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "engine/render/pixman_canvas.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using rendertest::solidTexture;
using rendertest::spriteAt;
using rendertest::textureFromPixels;

/// Large enough to be drawn in several bands.
constexpr int kW = 800, kH = 640;

std::shared_ptr<engine::Texture> gradient(int w, int h) {
    std::vector<rendertest::Px> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back({(x * 7) % 256, (y * 5) % 256, (x * y) % 256, 255});
    return textureFromPixels(w, h, px);
}

/// What a spa-like target is drawn with: a background scaled to cover it, a translucent body over
/// it, and a turned, tinted and an additive picture.
std::vector<std::shared_ptr<engine::Node>> layers() {
    auto back = spriteAt(gradient(50, 40), kW / 2.0f, kH / 2.0f);
    back->setScale(16);
    auto body = spriteAt(solidTexture(120, 200, {120, 60, 40, 200}, "body"), 400, 300);
    body->setScale(2.3f);
    auto turned = spriteAt(solidTexture(70, 30, {20, 200, 90, 255}, "turned"), 200, 500);
    turned->setRotation(31);
    auto tinted = spriteAt(textureFromPixels(2, 2, {{200, 0, 0, 200}, {0, 0, 0, 0}, {0, 120, 0, 120}, {90, 90, 90, 255}}),
                           640, 160);
    tinted->setScale(60);
    tinted->setColor({90, 200, 255});
    auto glow = spriteAt(solidTexture(90, 90, {60, 60, 20, 100}, "glow"), 610, 420);
    glow->setBlendFunc(engine::kBlendAdd);
    return {back, body, turned, tinted, glow};
}

/// The box of the pixels where two pictures of one size differ (empty when none do).
engine::PixelBox differing(const engine::Image& a, const engine::Image& b) {
    engine::PixelBox box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (std::memcmp(a.row(y) + x * 4, b.row(y) + x * 4, 4) == 0) continue;
            if (box.empty()) {
                box = {x, y, x + 1, y + 1};
                continue;
            }
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    return box;
}

std::string text(engine::PixelBox b) {
    return b.empty() ? "empty" : std::to_string(b.left) + "," + std::to_string(b.top) + " - " +
                                     std::to_string(b.right) + "," + std::to_string(b.bottom);
}

class RenderTargetBandsTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        engine::WorkerPool::shared().setThreadCount(0);
        rendertest::RenderTest::TearDown();
    }
};

TEST_F(RenderTargetBandsTest, EachDrawEqualsOneCanvasAndHandsBackItsTouchedBox) {
    const std::vector<std::shared_ptr<engine::Node>> nodes = layers();
    auto scene = engine::Scene::create();
    for (const auto& node : nodes) scene->addChild(node);
    for (int threads : {1, 4}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        engine::WorkerPool::shared().setThreadCount(threads);
        engine::Image banded(kW, kH), single(kW, kH);
        // Twice over: the second round draws over what the first left.
        for (int round = 0; round < 2; ++round) {
            for (const auto& node : nodes) {
                SCOPED_TRACE("round " + std::to_string(round));
                const engine::Image before = banded;
                const engine::PixelBox touched = engine::drawNodeInto(*node, banded);
                engine::PixmanCanvas canvas(single);
                node->visit(canvas, engine::AffineTransform::identity());
                canvas.finish();
                ASSERT_EQ(banded.pixels, single.pixels);
                EXPECT_EQ(text(touched), text(canvas.touched()));
                // Every pixel that changed lies in the box.
                const engine::PixelBox changed = differing(before, banded);
                EXPECT_TRUE(changed.empty() || (changed.left >= touched.left && changed.top >= touched.top &&
                                                changed.right <= touched.right && changed.bottom <= touched.bottom))
                    << text(changed) << " outside " << text(touched);
            }
        }
    }
}

TEST_F(RenderTargetBandsTest, AShownTargetDrawnInBandsShowsAsAFullRedrawDoes) {
    engine::WorkerPool::shared().setThreadCount(4);
    const std::vector<std::shared_ptr<engine::Node>> nodes = layers();
    auto paint = engine::RenderTarget::create(kW, kH);
    paint->setPosition(kW / 2.0f, kH / 2.0f);
    auto scene = engine::Scene::create();
    scene->addChild(paint);
    engine::FrameComposer composer(kW, kH);
    composer.compose(*scene);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        SCOPED_TRACE("layer " + std::to_string(k));
        paint->begin();
        if (k % 2 == 0) {
            paint->drawNode(*nodes[k]);
        } else {
            paint->drawNodes({nodes[k].get(), nodes[k - 1].get()});
        }
        paint->end();
        composer.compose(*scene);
        EXPECT_TRUE(rendertest::sameAsFullRedraw(composer.frame(), *scene));
    }
}

TEST_F(RenderTargetBandsTest, AQuadReadingItsOwnTargetIsDrawnQuadByQuad) {
    engine::WorkerPool::shared().setThreadCount(4);
    // A picture shown over itself, moved by whole pixels and translucent (so drawn from its own
    // pixels, no copy): its pixels are read while they are written. The twin is drawn the same way
    // by one canvas, quad by quad.
    auto picture = gradient(kW, kH), twin = gradient(kW, kH);
    auto over = [](std::shared_ptr<engine::Texture> texture) {
        auto sprite = spriteAt(std::move(texture), kW / 2.0f + 37, kH / 2.0f - 21);
        sprite->setOpacity(180);
        return sprite;
    };
    {
        engine::PixmanCanvas canvas(twin->mutableImage());
        over(twin)->visit(canvas, engine::AffineTransform::identity());
        canvas.finish();
    }
    engine::drawNodeInto(*over(picture), picture->mutableImage(), picture.get());
    EXPECT_EQ(picture->image().pixels, twin->image().pixels);
}

}  // namespace
