// Render targets: drawing accumulates without clearing, the eraser (out-reverse with only alpha
// writable) keeps colour and scales alpha, the general colour mask, and the target shown as a node.
#include "engine/scene/render_target.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/render/color_mask.h"
#include "engine/render/compositor.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using rendertest::near;
using rendertest::pixelAt;
using rendertest::Px;
using rendertest::solidTexture;
using rendertest::spriteAt;

using RenderTargetTest = rendertest::RenderTest;

// Draws sprites into small render targets and checks single pixels, either in the target's own
// image or in a frame that shows the target as a node. Drawing goes between begin and end, while
// clear works outside them, and both are followed by a read of image() or a drawScene. Node
// positions count upwards from the bottom, but pixelAt counts rows from the top, so a sprite at a
// low y is found in a high row. The colour mask is global and stays as set until the next
// setColorMask.
TEST_F(RenderTargetTest, StartsTransparentAndClearFillsPremultiplied) {
    auto rt = engine::RenderTarget::create(5, 3);
    EXPECT_EQ(rt->pixelWidth(), 5);
    EXPECT_EQ(rt->pixelHeight(), 3);
    EXPECT_EQ(rt->getContentSize(), engine::Size(5, 3));
    EXPECT_EQ(rt->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    for (uint8_t v : rt->image().pixels) ASSERT_EQ(v, 0);
    rt->clear(1, 0, 0.5f, 0.5f);
    // Clear takes straight colour and stores it multiplied by alpha: red is 1 * 0.5 * 255, about
    // 128, and blue 0.5 * 0.5 * 255, about 64.
    EXPECT_TRUE(near(pixelAt(rt->image(), 4, 2), {128, 0, 64, 128}, 1));
}

TEST_F(RenderTargetTest, AccumulatesWithoutClearingAndShowsAsANode) {
    auto rt = engine::RenderTarget::create(8, 8);
    auto red = spriteAt(solidTexture(4, 8, {255, 0, 0, 255}), 2, 4);    // left half
    auto green = spriteAt(solidTexture(4, 4, {0, 255, 0, 255}), 6, 2);  // bottom-right quarter
    rt->begin();
    rt->drawNode(*red);
    rt->end();
    // A second session must keep what the first one drew, so red and green are both checked after
    // it.
    rt->begin();
    rt->drawNode(*green);
    rt->end();
    EXPECT_TRUE(near(pixelAt(rt->image(), 1, 1), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixelAt(rt->image(), 6, 6), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(near(pixelAt(rt->image(), 6, 1), {0, 0, 0, 0}, 0));

    auto scene = engine::Scene::create();
    // The anchor is the centre, so at (4, 4) the 8 x 8 target covers the frame exactly and both
    // can be checked at the same coordinates.
    rt->setPosition(4, 4);
    scene->addChild(rt);
    engine::Image frame(8, 8);
    engine::drawScene(*scene, frame);
    EXPECT_TRUE(near(pixelAt(frame, 1, 1), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixelAt(frame, 6, 6), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(near(pixelAt(frame, 6, 1), {0, 0, 0, 255}, 0));  // transparent part shows the black frame

    // Drawn into again, the node shows the new pixels at the next frame.
    auto blue = spriteAt(solidTexture(4, 4, {0, 0, 255, 255}), 6, 6);
    rt->begin();
    rt->drawNode(*blue);
    rt->end();
    engine::drawScene(*scene, frame);
    EXPECT_TRUE(near(pixelAt(frame, 6, 1), {0, 0, 255, 255}, 0));
}

TEST_F(RenderTargetTest, ScaledTargetShowsItsNewPixelsAfterEachChange) {
    // Shown at one scale, the target is drawn from a resampled copy from the second frame on; a
    // change must never show that copy's old pixels, whether made by drawing or by a clear.
    auto rt = engine::RenderTarget::create(4, 4);
    rt->clear(1, 0, 0, 1);
    auto scene = engine::Scene::create();
    rt->setPosition(4, 4);
    rt->setScale(2);
    scene->addChild(rt);
    engine::Image frame(8, 8);
    // Several frames at one scale bring the resampled copy into use before the target changes.
    for (int i = 0; i < 3; ++i) engine::drawScene(*scene, frame);
    EXPECT_TRUE(near(pixelAt(frame, 1, 6), {255, 0, 0, 255}, 0));

    rt->begin();
    // Scaled by two, this 2 x 2 sprite fills columns 0 to 3 and rows 4 to 7 of the frame, so (1,
    // 6) turns blue while (6, 1) stays red.
    rt->drawNode(*spriteAt(solidTexture(2, 2, {0, 0, 255, 255}), 1, 1));  // bottom-left quarter
    rt->end();
    engine::drawScene(*scene, frame);
    EXPECT_TRUE(near(pixelAt(frame, 1, 6), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(near(pixelAt(frame, 6, 1), {255, 0, 0, 255}, 0));
    // The frame after the change is checked too, since it may come from a newly made copy.
    engine::drawScene(*scene, frame);
    EXPECT_TRUE(near(pixelAt(frame, 1, 6), {0, 0, 255, 255}, 0));

    // A clear changes pixels without begin and end, so it has to make the copy stale by itself.
    rt->clear(0, 1, 0, 1);
    engine::drawScene(*scene, frame);
    EXPECT_TRUE(near(pixelAt(frame, 1, 6), {0, 255, 0, 255}, 0));
}

// A draw outside a session is ignored and leaves a single log line, rather than touching the
// pixels.
TEST_F(RenderTargetTest, DrawNodeOutsideBeginEndChangesNothing) {
    auto rt = engine::RenderTarget::create(4, 4);
    auto red = spriteAt(solidTexture(4, 4, {255, 0, 0, 255}), 2, 2);
    engine::LogCapture log;
    rt->drawNode(*red);
    EXPECT_EQ(pixelAt(rt->image(), 1, 1)[3], 0);
    EXPECT_EQ(log.lines().size(), 1u);
}

/// A 3 x 3 stamp: opaque centre, half-transparent rim, clear corners.
std::shared_ptr<engine::Sprite> softStamp(float x, float y) {
    // Premultiplied texels: clear, half and opaque. Under the out-reverse blend only their alpha
    // counts, as the target is multiplied by one minus it.
    Px o{0, 0, 0, 0}, h{128, 128, 128, 128}, f{255, 255, 255, 255};
    auto stamp = spriteAt(rendertest::textureFromPixels(3, 3, {o, h, o, h, f, h, o, h, o}), x, y);
    stamp->setBlendFunc(engine::kBlendOutReverse);
    return stamp;
}

TEST_F(RenderTargetTest, EraserKeepsColourAndScalesAlpha) {
    auto rt = engine::RenderTarget::create(8, 8);
    rt->clear(0.8f, 0.4f, 0.2f, 1.0f);  // (204, 102, 51, 255)
    auto stamp = softStamp(4.5f, 3.5f);  // covers columns 3..5, rows 3..5; centre (4, 4)
    rt->begin();
    // With this blend and only alpha writable, the stored colour bytes still shrink along with
    // alpha. Keeping the colour means keeping the straight colour, not the premultiplied bytes.
    engine::setColorMask(false, false, false, true);
    rt->drawNode(*stamp);
    engine::setColorMask(true, true, true, true);
    rt->end();
    const engine::Image& img = rt->image();
    EXPECT_TRUE(near(pixelAt(img, 4, 4), {0, 0, 0, 0}, 0));
    // The rim's alpha of 128 leaves 127/255 of each channel: 204 becomes about 102 and 255 becomes
    // 127. Divided by the new alpha, red is still about 204.
    for (auto [x, y] : {std::pair{3, 4}, {5, 4}, {4, 3}, {4, 5}})
        EXPECT_TRUE(near(pixelAt(img, x, y), {102, 51, 25, 127}, 1)) << x << "," << y;
    EXPECT_TRUE(near(pixelAt(img, 3, 3), {204, 102, 51, 255}, 0));
    EXPECT_TRUE(near(pixelAt(img, 0, 0), {204, 102, 51, 255}, 0));

    // A second stamp halves the rim again; the straight colour still stays.
    rt->begin();
    engine::setColorMask(false, false, false, true);
    rt->drawNode(*stamp);
    engine::setColorMask(true, true, true, true);
    rt->end();
    // The same factor applies again: 127 * 127 / 255 is about 63, and red falls from 102 to about
    // 51.
    EXPECT_TRUE(near(pixelAt(img, 3, 4), {51, 25, 12, 63}, 1));
}

// For an ordinary blend the mask works on the stored bytes: a masked channel keeps its old value
// and a writable one takes the blended result.
TEST_F(RenderTargetTest, ColourMaskKeepsMaskedChannelsOfOtherBlends) {
    auto rt = engine::RenderTarget::create(4, 4);
    rt->clear(0.8f, 0.4f, 0.2f, 1.0f);
    auto green = spriteAt(solidTexture(2, 2, {0, 255, 0, 255}), 1, 1);  // bottom-left quarter
    rt->begin();
    engine::setColorMask(true, false, false, true);  // red and alpha writable
    rt->drawNode(*green);
    engine::setColorMask(false, false, false, false);  // nothing writable
    // Covers the whole target, so any channel written despite the closed mask would show in both
    // checks below.
    auto blue = spriteAt(solidTexture(4, 4, {0, 0, 255, 255}), 2, 2);
    rt->drawNode(*blue);
    engine::setColorMask(true, true, true, true);
    rt->end();
    // Green's red channel is 0 and replaces 204, while the masked green and blue keep 102 and 51.
    EXPECT_TRUE(near(pixelAt(rt->image(), 0, 3), {0, 102, 51, 255}, 0));
    EXPECT_TRUE(near(pixelAt(rt->image(), 3, 0), {204, 102, 51, 255}, 0));
}

TEST_F(RenderTargetTest, MaskedDrawingIntoTheFrameIsUnaffected) {
    // The colour mask governs render targets only; drawScene draws with every channel.
    auto root = engine::Node::create();
    root->addChild(spriteAt(solidTexture(4, 4, {0, 255, 0, 255}), 2, 2));
    // Left in force during drawScene on purpose: if the mask were obeyed there, the sprite's green
    // would not reach the frame.
    engine::setColorMask(false, false, false, true);
    engine::Image frame(4, 4);
    engine::drawScene(*root, frame);
    EXPECT_TRUE(near(pixelAt(frame, 1, 1), {0, 255, 0, 255}, 0));
}

TEST_F(RenderTargetTest, TakeImageHandsThePixelsOverAndLeavesNothingToDraw) {
    auto rt = engine::RenderTarget::create(4, 2);
    rt->begin();
    rt->drawNode(*spriteAt(solidTexture(4, 2, {0, 255, 0, 255}), 2, 1));
    rt->end();
    // The pixels leave the target, but its content size stays, so the node keeps its place in a
    // layout.
    const engine::Image taken = rt->takeImage();
    EXPECT_EQ(taken.width, 4);
    EXPECT_EQ(taken.height, 2);
    EXPECT_TRUE(near(pixelAt(taken, 3, 1), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(rt->image().empty());
    EXPECT_EQ(rt->getContentSize(), engine::Size(4, 2));

    auto scene = engine::Scene::create();
    rt->setPosition(2, 1);
    scene->addChild(rt);
    engine::Image frame(4, 2);
    // A target without pixels must still be drawable as a node; it adds nothing, and the frame
    // stays opaque black.
    engine::drawScene(*scene, frame);
    EXPECT_TRUE(near(pixelAt(frame, 3, 1), {0, 0, 0, 255}, 0));
}

TEST_F(RenderTargetTest, ATargetOverGivenPixelsTakesTheirSizeAndDrawsOverThem) {
    auto rt = engine::RenderTarget::createWithPixels(rendertest::solidImage(6, 3, {0, 0, 255, 255}));
    EXPECT_EQ(rt->pixelWidth(), 6);
    EXPECT_EQ(rt->getContentSize(), engine::Size(6, 3));
    EXPECT_EQ(rt->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    rt->begin();
    // An odd size needs a centre at 1.5 for its edges to fall on whole pixels. It then covers
    // columns 0 to 2 exactly and leaves the given blue in the rest.
    rt->drawNode(*spriteAt(solidTexture(3, 3, {255, 0, 0, 255}), 1.5f, 1.5f));
    rt->end();
    EXPECT_TRUE(near(pixelAt(rt->image(), 0, 0), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixelAt(rt->image(), 5, 2), {0, 0, 255, 255}, 0));
}

}  // namespace
