// The spa's painting layer in pixels, composed in process: a refill looks exactly like the clean
// face, a stamp erases only alpha so the treatment shows along the stroke and nowhere else, and a
// refill in the middle of a stroke brings the clean face back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/color_mask.h"
#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/scene.h"
#include "game/spa/spa_test_fixture.h"

namespace {

using glowtest::SpaTest;

class SpaPaintLayerTest : public SpaTest {
protected:
    engine::Image frame() const {
        engine::Image image(static_cast<int>(window_.width), static_cast<int>(window_.height));
        engine::drawScene(*engine::SceneController::instance().getRunningScene(), image);
        return image;
    }
    /// The frame with the painting layer out of the way: the step's treatment layer uncovered.
    engine::Image frameWithoutPaintLayer() const {
        spa_->paintLayer->setVisible(false);
        engine::Image image = frame();
        spa_->paintLayer->setVisible(true);
        return image;
    }
    static int pixelDifference(const engine::Image& a, const engine::Image& b, int x, int windowY) {
        const int row = a.height - 1 - windowY;
        const uint8_t* p = a.row(row) + x * 4;
        const uint8_t* q = b.row(row) + x * 4;
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(p[c] - q[c]));
        return d;
    }
};

TEST_F(SpaPaintLayerTest, ARefillLooksExactlyLikeTheCleanFace) {
    game::GameLayer2& spa = showSpa();
    const engine::Image clean = frame();
    down(spa.bubbleTool->getPosition());  // the first pick-up refills
    ASSERT_TRUE(spa.shampooLayer->isVisible());
    EXPECT_EQ(paintAlphaAt({5, 5}), 255);
    EXPECT_EQ(frame().pixels, clean.pixels) << "the shampoo layer lies covered under the copy";
    EXPECT_NE(frameWithoutPaintLayer().pixels, clean.pixels);
}

TEST_F(SpaPaintLayerTest, ABubbleStrokeShowsTheShampooAlongTheStrokeAndNowhereElse) {
    game::GameLayer2& spa = showSpa();
    const engine::Image clean = frame();
    const engine::Vec2 from{300, 670}, to{460, 670};  // across the forehead, clear of the pimples
    down(spa.bubbleTool->getPosition());
    move(from);
    for (int i = 1; i <= 16; ++i) move({from.x + (to.x - from.x) * i / 16.0f, from.y});
    up(to);
    const engine::Image painted = frame();
    const engine::Image shampoo = frameWithoutPaintLayer();

    const float radius = spa.eraserBrush->getContentSize().width / 2;  // scale 1 on this window
    int along = 0, changed = 0;
    for (int y = 560; y < 780; ++y) {
        for (int x = 200; x < 560; ++x) {
            const float dx = x + 0.5f < from.x ? from.x - (x + 0.5f) : (x + 0.5f > to.x ? x + 0.5f - to.x : 0.0f);
            const float distance = std::hypot(dx, y + 0.5f - from.y);
            if (distance > radius + 1) {
                EXPECT_EQ(pixelDifference(painted, clean, x, y), 0) << "outside the stroke at " << x << "," << y;
            } else if (distance < radius * 0.4f) {
                ++along;
                EXPECT_LE(pixelDifference(painted, shampoo, x, y), 1) << "on the stroke at " << x << "," << y;
                changed += pixelDifference(painted, clean, x, y) > 10 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(along, 1000);
    EXPECT_GT(changed, along / 2) << "the foam differs from the skin along most of the stroke";
}

TEST_F(SpaPaintLayerTest, StampsBesideTheHeadChangeNothingVisible) {
    game::GameLayer2& spa = showSpa();
    down(spa.bubbleTool->getPosition());
    up(spa.bubbleTool->getPosition());
    const engine::Image clean = frame();
    spa.eraserBrush->setPosition(80, 500);
    spa.drawTexture();
    EXPECT_EQ(paintAlphaAt({80, 500}), 0) << "erased";
    const engine::Image after = frame();
    int largest = 0;
    for (int y = 460; y < 540; ++y)
        for (int x = 40; x < 120; ++x) largest = std::max(largest, pixelDifference(after, clean, x, y));
    EXPECT_EQ(largest, 0);
}

TEST_F(SpaPaintLayerTest, AStampKeepsTheColourAndScalesOnlyAlpha) {
    game::GameLayer2& spa = showSpa();
    down(spa.bubbleTool->getPosition());
    const auto before = spa.paintLayer->image().pixels;
    spa.eraserBrush->setPosition(400, 600);
    spa.drawTexture();
    const auto& after = spa.paintLayer->image().pixels;
    int softened = 0;
    for (std::size_t i = 0; i < after.size(); i += 4) {
        if (after[i + 3] == before[i + 3]) continue;
        EXPECT_LT(after[i + 3], before[i + 3]);
        if (after[i + 3] == 0) continue;
        ++softened;
        // The straight colour stays: each premultiplied channel scales with alpha.
        for (int c = 0; c < 3; ++c) {
            const double straightBefore = before[i + c] * 255.0 / before[i + 3];
            const double straightAfter = after[i + c] * 255.0 / after[i + 3];
            EXPECT_NEAR(straightAfter, straightBefore, 255.0 / after[i + 3] + 1) << i;
        }
    }
    EXPECT_GT(softened, 50) << "the stamp's soft edge leaves partly erased pixels";
    EXPECT_TRUE(engine::colorMask() == engine::ColorMask{}) << "all four channels writable again";
}

TEST_F(SpaPaintLayerTest, ARefillInTheMiddleOfAStrokeBringsTheCleanFaceBack) {
    game::GameLayer2& spa = showSpa();
    const engine::Image clean = frame();
    down(spa.bubbleTool->getPosition());
    for (int i = 0; i <= 8; ++i) move({300.0f + 20 * i, 650});
    ASSERT_NE(frame().pixels, clean.pixels);
    // A second finger steps to the rinse and back: the previous arrow refills.
    queueTapAt(view(spa.toolbar.nextArrow->getPosition()), 1);
    runFrames(1);
    queueTapAt(view(spa.toolbar.previousArrow->getPosition()), 1);
    runFrames(1);
    ASSERT_EQ(spa.stepIndex, 0);
    EXPECT_TRUE(spa.shampooLayer->isVisible());
    up({460, 650});
    EXPECT_EQ(frame().pixels, clean.pixels);
}

}  // namespace

TEST_F(SpaPaintLayerTest, TheFirstPickUpOfEachPaintingToolRedrawsNothingOfTheFaceAndEveryFrameEqualsAFullRedraw) {
    // The first pick-up refills the whole painting layer with what the screen already shows under
    // it: a kept frame redraws at most where the tool itself changed, and a stroke after it only
    // around the strokes.
    struct Tool {
        const char* name;
        int step;
        engine::Sprite* game::GameLayer2::*sprite;
    };
    const Tool tools[] = {{"bubble tool", 0, &game::GameLayer2::bubbleTool},
                          {"face-wash brush", 2, &game::GameLayer2::faceWashBrush}};
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        game::GameLayer2& spa = showSpa();
        // Reaching step 2 refills the layer on the way; emptied again, as it is before any refill.
        for (int s = 0; s < tool.step; ++s) spa.onmnunext(nullptr);
        if (tool.step > 0) {
            spa.faceWashPrepared = false;
            spa.paintLayer->clear(0, 0, 0, 0);
            spa.faceWashLayer->setVisible(false);
        }
        runFrames(1);
        const engine::Node& scene = *engine::SceneController::instance().getRunningScene();
        engine::FrameComposer composer(static_cast<int>(window_.width), static_cast<int>(window_.height));
        composer.compose(scene);
        const engine::Image clean = frame();
        engine::Sprite* sprite = spa.*tool.sprite;
        down(sprite->getPosition());
        ASSERT_EQ(paintAlphaAt({5, 5}), 255) << "refilled";
        composer.compose(scene);
        const engine::PixelBox d = composer.damageBounds();
        const engine::Rect toolBox = sprite->boundingBox();
        if (!d.empty()) {
            EXPECT_GE(d.left, toolBox.minX() - 3);
            EXPECT_LE(d.right, toolBox.maxX() + 3);
            EXPECT_GE(d.top, window_.height - toolBox.maxY() - 3);
            EXPECT_LE(d.bottom, window_.height - toolBox.minY() + 3);
        }
        EXPECT_EQ(composer.frame().pixels, frame().pixels);
        EXPECT_EQ(composer.frame().pixels, clean.pixels) << "nothing on the screen changed";
        for (int i = 0; i < 6; ++i) {
            move({300.0f + 20.0f * i, 640.0f});
            composer.compose(scene);
            // Where the tool was and is, and the stamp: the boxes are disjoint.
            float damaged = 0;
            for (const engine::PixelBox& b : composer.damage()) damaged += static_cast<float>((b.right - b.left) * (b.bottom - b.top));
            EXPECT_LT(damaged, window_.width * window_.height / 4) << "move " << i;
            EXPECT_EQ(composer.frame().pixels, frame().pixels) << "move " << i;
        }
        up({400, 640});
    }
}
