// Drawing into a render target in bands on several threads: the pixels equal one canvas drawing
// the quads one by one, the box handed back is exactly that of the pixels whose value changed (so
// a target redrawn with what it holds damages nothing on screen), and a quad that reads the target
// it draws into is still drawn one quad after another.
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

TEST_F(RenderTargetBandsTest, EachDrawEqualsOneCanvasAndHandsBackExactlyTheChangedPixels) {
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
                const engine::PixelBox changed = engine::drawNodeInto(*node, banded);
                engine::PixmanCanvas canvas(single);
                node->visit(canvas, engine::AffineTransform::identity());
                canvas.finish();
                ASSERT_EQ(banded.pixels, single.pixels);
                EXPECT_EQ(text(changed), text(differing(before, banded)));
            }
        }
        // The opaque background drawn again covers what the others left (their box changes); once
        // more, it changes nothing.
        const engine::Image before = banded;
        const engine::PixelBox covering = engine::drawNodeInto(*nodes[0], banded);
        EXPECT_EQ(text(covering), text(differing(before, banded)));
        EXPECT_FALSE(covering.empty());
        const engine::Image covered = banded;
        EXPECT_TRUE(engine::drawNodeInto(*nodes[0], banded).empty()) << "nothing left to change";
        EXPECT_EQ(banded.pixels, covered.pixels);
    }
}

TEST_F(RenderTargetBandsTest, AShownTargetRedrawnWithWhatItHoldsDamagesNothing) {
    engine::WorkerPool::shared().setThreadCount(4);
    auto back = spriteAt(gradient(50, 40), kW / 2.0f, kH / 2.0f);
    back->setScale(16);
    auto face = spriteAt(solidTexture(200, 260, {230, 180, 150, 255}, "face"), 400, 330);
    auto paint = engine::RenderTarget::create(kW, kH);
    paint->setPosition(kW / 2.0f, kH / 2.0f);
    auto scene = engine::Scene::create();
    scene->addChild(paint);
    auto redraw = [&] {
        paint->begin();
        paint->drawNode(*back);
        paint->drawNode(*face);
        paint->end();
    };
    redraw();
    engine::FrameComposer composer(kW, kH);
    composer.compose(*scene);

    // The clean picture drawn again: the background over the face changes the face's box and the
    // face puts it back, so the damage is the face's box, not the whole target.
    redraw();
    const engine::PixelBox faceBox = composer.compose(*scene).empty() ? engine::PixelBox{} : composer.damageBounds();
    EXPECT_LT(static_cast<long long>(faceBox.right - faceBox.left) * (faceBox.bottom - faceBox.top),
              static_cast<long long>(kW) * kH / 4)
        << text(faceBox);
    EXPECT_TRUE(rendertest::sameAsFullRedraw(composer.frame(), *scene));

    // Drawing the whole clean picture in one go over itself changes no pixel: nothing to redraw.
    paint->begin();
    paint->drawNodes({back.get(), face.get()});
    paint->end();
    EXPECT_TRUE(composer.compose(*scene).empty()) << text(composer.damageBounds());

    // An erased stamp (alpha only), then the clean picture again: only the stamp's pixels change.
    auto stamp = spriteAt(solidTexture(16, 16, {255, 255, 255, 255}, "stamp"), 100, 100);
    stamp->setBlendFunc(engine::kBlendOutReverse);
    paint->begin();
    engine::setColorMask(false, false, false, true);
    paint->drawNode(*stamp);
    engine::setColorMask(true, true, true, true);
    paint->end();
    composer.compose(*scene);
    paint->begin();
    paint->drawNodes({back.get(), face.get()});
    paint->end();
    composer.compose(*scene);
    const engine::PixelBox refilled = composer.damageBounds();
    EXPECT_LE(refilled.right - refilled.left, 24) << text(refilled);
    EXPECT_LE(refilled.bottom - refilled.top, 24) << text(refilled);
    EXPECT_FALSE(refilled.empty());
    EXPECT_TRUE(rendertest::sameAsFullRedraw(composer.frame(), *scene));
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
