// Pixel tests of the compositor: blend operators, opacity and tint on every drawing path (plain
// copy, resampled copy, transformed), drawing order, visibility, rotation and flip, the frame clear.
#include "engine/render/compositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/render/blend.h"
#include "engine/render/resample_cache.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using engine::BlendFunc;
using engine::Color3B;
using engine::Image;
using rendertest::fill;
using rendertest::near;
using rendertest::pixelAt;
using rendertest::Px;
using rendertest::solidTexture;
using rendertest::spriteAt;

struct BlendCase {
    const char* name;
    Px destination;
    Px source;
    BlendFunc blend;
    uint8_t opacity;
    Color3B tint;
    Px expected;
};

const BlendCase kBlendCases[] = {
    {"over", {0, 0, 255, 255}, {128, 0, 0, 128}, engine::kBlendOver, 255, engine::kWhite, {128, 0, 127, 255}},
    {"overOnClear", {0, 0, 0, 0}, {128, 0, 0, 128}, engine::kBlendOver, 255, engine::kWhite, {128, 0, 0, 128}},
    {"outReverse", {200, 100, 50, 255}, {128, 128, 128, 128}, engine::kBlendOutReverse, 255, engine::kWhite,
     {100, 50, 25, 127}},
    {"add", {100, 50, 0, 255}, {100, 100, 100, 255}, engine::kBlendAdd, 255, engine::kWhite, {200, 150, 100, 255}},
    {"addSaturates", {200, 200, 200, 255}, {100, 100, 100, 255}, engine::kBlendAdd, 255, engine::kWhite,
     {255, 255, 255, 255}},
    {"opacity", {0, 0, 0, 255}, {255, 0, 0, 255}, engine::kBlendOver, 128, engine::kWhite, {128, 0, 0, 255}},
    {"tint", {0, 0, 0, 255}, {255, 255, 255, 255}, engine::kBlendOver, 255, {255, 128, 0}, {255, 128, 0, 255}},
    {"tintTranslucent", {0, 0, 255, 255}, {128, 128, 128, 128}, engine::kBlendOver, 255, {0, 255, 0},
     {0, 128, 127, 255}},
    {"tintOpacityOver", {0, 0, 0, 0}, {255, 255, 255, 255}, engine::kBlendOver, 128, {128, 255, 0}, {64, 128, 0, 128}},
    {"tintOpacityAdd", {0, 0, 0, 255}, {200, 200, 200, 255}, engine::kBlendAdd, 128, {255, 0, 128}, {100, 0, 50, 255}},
    {"outReverseIgnoresTint", {200, 100, 50, 255}, {255, 255, 255, 255}, engine::kBlendOutReverse, 128, {0, 0, 0},
     {100, 50, 25, 127}},
};

/// How the 8 x 8 picture is placed: 1:1, scaled (first and second frame at that scale), rotated,
/// mirrored, scaled large, or growing (a new scale at every draw, as a particle: the last draw is
/// neither the picture's first look nor a scale asked for before, so nothing is cached for it).
enum class Placement { Plain, ScaledFirst, ScaledAgain, Rotated, Mirrored, LargeFirst, LargeAgain, Growing };

constexpr const char* kPlacementNames[] = {"Plain",    "ScaledFirst", "ScaledAgain", "Rotated",
                                           "Mirrored", "LargeFirst",  "LargeAgain",  "Growing"};

std::string placementName(const ::testing::TestParamInfo<Placement>& info) {
    return kPlacementNames[static_cast<int>(info.param)];
}

void PrintTo(Placement p, std::ostream* os) { *os << kPlacementNames[static_cast<int>(p)]; }

class BlendTest : public rendertest::RenderTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(BlendTest, CentrePixelMatchesPremultipliedFormula) {
    for (const BlendCase& c : kBlendCases) {
        SCOPED_TRACE(c.name);
        auto sprite = spriteAt(solidTexture(8, 8, c.source), 8, 8);
        sprite->setBlendFunc(c.blend);
        sprite->setOpacity(c.opacity);
        sprite->setColor(c.tint);
        switch (GetParam()) {
            case Placement::Plain: break;
            case Placement::ScaledFirst:
            case Placement::ScaledAgain: sprite->setScale(1.5f, 1.25f); break;
            case Placement::Rotated: sprite->setRotation(30); break;
            case Placement::Mirrored: sprite->setFlipX(true); break;
            case Placement::LargeFirst:
            case Placement::LargeAgain: sprite->setScale(20, 18); break;
            case Placement::Growing: break;  // a new scale at each draw, below
        }
        const bool large = GetParam() == Placement::LargeFirst || GetParam() == Placement::LargeAgain;
        Image target(16, 16);
        int draws = GetParam() == Placement::ScaledAgain || GetParam() == Placement::LargeAgain ? 2 : 1;
        if (GetParam() == Placement::Growing) draws = 3;
        for (int i = 0; i < draws; ++i) {
            if (GetParam() == Placement::Growing) sprite->setScale(1.5f + 0.1f * static_cast<float>(i));
            fill(target, c.destination);
            engine::drawNodeInto(*sprite, target);
        }
        EXPECT_TRUE(near(pixelAt(target, 7, 7), c.expected));
        EXPECT_TRUE(near(pixelAt(target, 8, 8), c.expected));
        // A corner of the target lies outside the picture on every path but the large one.
        if (!large) {
            EXPECT_TRUE(near(pixelAt(target, 0, 15), c.destination, 0));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, BlendTest,
                         ::testing::Values(Placement::Plain, Placement::ScaledFirst, Placement::ScaledAgain,
                                           Placement::Rotated, Placement::Mirrored, Placement::LargeFirst,
                                           Placement::LargeAgain, Placement::Growing),
                         placementName);

using CompositorTest = rendertest::RenderTest;

TEST_F(CompositorTest, PlainPlacementCoversExactlyItsPixels) {
    // A 4 x 2 picture centred on (5, 3) covers window x 3..7, y 2..4: rows 12..13 of a 16-row image.
    // Off a whole pixel by less than half, an unscaled picture snaps to it, unblurred.
    for (engine::Vec2 at : {engine::Vec2(5, 3), engine::Vec2(5.3f, 3.4f), engine::Vec2(4.6f, 2.7f)}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        auto sprite = spriteAt(solidTexture(4, 2, {255, 0, 0, 255}), at.x, at.y);
        Image target(10, 16);
        engine::drawNodeInto(*sprite, target);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 10; ++x) {
                bool inside = x >= 3 && x < 7 && y >= 12 && y < 14;
                EXPECT_EQ(pixelAt(target, x, y)[3], inside ? 255 : 0) << x << "," << y;
            }
    }
}

TEST_F(CompositorTest, ScaledPictureKeepsCrispEdgesAndSameResultWhenCached) {
    // A 2 x 2 picture scaled by 2 fills 4 x 4 pixels fully (edges padded, not faded). Shown first
    // at scale 3 (its copy made at once), at scale 2 it is sampled directly once and from a copy
    // from the second frame on: the very same pixels either way.
    auto texture = rendertest::textureFromPixels(
        2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    auto sprite = spriteAt(texture, 4, 4);
    sprite->setScale(3);
    Image earlier(8, 8), first(8, 8), second(8, 8);
    engine::drawNodeInto(*sprite, earlier);
    EXPECT_EQ(engine::ResampleCache::of(*texture).variantCount(), 1u);
    sprite->setScale(2);
    engine::drawNodeInto(*sprite, first);
    EXPECT_EQ(engine::ResampleCache::of(*texture).variantCount(), 1u);
    engine::drawNodeInto(*sprite, second);
    EXPECT_EQ(engine::ResampleCache::of(*texture).variantCount(), 2u);
    EXPECT_EQ(first.pixels, second.pixels);
    EXPECT_TRUE(near(pixelAt(first, 2, 2), {255, 0, 0, 255}, 0));  // top-left corner of the picture
    EXPECT_TRUE(near(pixelAt(first, 5, 5), {255, 255, 255, 255}, 0));
    EXPECT_EQ(pixelAt(first, 1, 2)[3], 0);
    EXPECT_EQ(pixelAt(first, 6, 5)[3], 0);
}

TEST_F(CompositorTest, AWindowSizedCopyIsKeptHoweverLargeTheWindow) {
    // A background stretched over the whole window keeps its copy at every window size, so no
    // frame resamples it again; a copy larger than the window's budget is still never made.
    struct Case {
        const char* name;
        int window;
        float scale;
        std::size_t copies;
    } cases[] = {
        {"small window", 256, 4, 1},
        {"window past the least budget", 2100, 2100 / 64.0f, 1},
        {"copy past the window's budget", 256, 33, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = solidTexture(64, 64, {20, 90, 160, 255});
        auto sprite = spriteAt(texture, c.window / 2.0f, c.window / 2.0f);
        sprite->setScale(c.scale);
        Image window(c.window, c.window);
        for (int frame = 0; frame < 2; ++frame) engine::drawNodeInto(*sprite, window);
        EXPECT_EQ(engine::ResampleCache::of(*texture).variantCount(), c.copies);
        EXPECT_TRUE(near(pixelAt(window, c.window / 2, c.window / 2), {20, 90, 160, 255}, 0));
    }
    EXPECT_EQ(engine::ResampleCache::budgetFor(768, 1024), engine::ResampleCache::kByteBudget);
    EXPECT_EQ(engine::ResampleCache::budgetFor(3072, 4096), engine::ResampleCache::kScreenCopies * 3072 * 4096 * 4);
}

TEST_F(CompositorTest, StillRotatedPictureUsesACopyThatLooksTheSame) {
    // The copy gives the very pixels of the direct drawing, tinted or not: a frame that redraws
    // only part of a picture must match one that draws all of it. The picture is shown at another
    // rotation first, so the rotation under test is sampled directly once before its copy exists.
    const std::pair<Color3B, int> tints[] = {{engine::kWhite, 0}, {{200, 255, 100}, 0}};
    for (auto [tint, tolerance] : tints) {
        auto texture = rendertest::textureFromPixels(
            2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}});
        auto sprite = spriteAt(texture, 8.3f, 7.6f);
        sprite->setScale(3);
        sprite->setRotation(10);
        sprite->setColor(tint);
        Image earlier(16, 16), first(16, 16), second(16, 16);
        engine::drawNodeInto(*sprite, earlier);
        sprite->setRotation(33);
        engine::drawNodeInto(*sprite, first);
        EXPECT_EQ(engine::ResampleCache::of(*texture).variantCount(), 1u);
        engine::drawNodeInto(*sprite, second);
        EXPECT_EQ(engine::ResampleCache::of(*texture).variantCount(), 2u);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_TRUE(near(pixelAt(second, x, y), pixelAt(first, x, y), tolerance)) << x << "," << y;
    }
}

TEST_F(CompositorTest, OnlyTheFirstShownScaleOfAnUnchangedPictureGetsACopyAtOnce) {
    // A picture's first way of being drawn is nearly always the one it keeps, so its copy is made
    // at once; scales that change every frame after it make no more. Pixels changed in place (a
    // render target) never get a copy on a first request.
    struct Case {
        const char* what;
        bool pixelsChanged;
        std::size_t copiesAfterFirstDraw;
    };
    const Case cases[] = {{"loaded picture", false, 1}, {"render target", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto texture = solidTexture(8, 8, {255, 255, 255, 255});
        if (c.pixelsChanged) texture->pixelsChanged();
        auto sprite = spriteAt(texture, 16, 16);
        Image target(32, 32);
        sprite->setScale(1.5f);
        engine::drawNodeInto(*sprite, target);
        EXPECT_EQ(engine::ResampleCache::of(*texture).variantCount(), c.copiesAfterFirstDraw);
        for (int i = 0; i < 12; ++i) {
            sprite->setScale(2.0f + 0.1f * i);
            engine::drawNodeInto(*sprite, target);
        }
        EXPECT_EQ(engine::ResampleCache::of(*texture).variantCount(), c.copiesAfterFirstDraw);
    }
}

TEST_F(CompositorTest, ResampledCopiesStayWithinTheirBudget) {
    // Many still scales of one picture: the copies kept never pass the count or byte budget.
    auto texture = solidTexture(64, 64, {0, 255, 0, 255});
    auto sprite = spriteAt(texture, 16, 16);
    Image target(32, 32);
    for (int i = 0; i < 40; ++i) {
        sprite->setScale(1.5f + 0.25f * i);
        for (int frame = 0; frame < 2; ++frame) engine::drawNodeInto(*sprite, target);
    }
    engine::ResampleCache& cache = engine::ResampleCache::of(*texture);
    EXPECT_GT(cache.variantCount(), 0u);
    EXPECT_LE(cache.variantCount(), engine::ResampleCache::kMaxVariants);

    // A still picture magnified far beyond the screen draws directly: a copy of it would take
    // hundreds of megabytes, rotated or not.
    for (float rotation : {0.0f, 30.0f}) {
        auto big = solidTexture(64, 64, {0, 0, 255, 255});
        auto giant = spriteAt(big, 16, 16);
        giant->setScale(200);
        giant->setRotation(rotation);
        for (int frame = 0; frame < 2; ++frame) engine::drawNodeInto(*giant, target);
        EXPECT_EQ(engine::ResampleCache::of(*big).variantCount(), 0u);
        EXPECT_TRUE(near(pixelAt(target, 16, 16), {0, 0, 255, 255}, 0));
    }
}

TEST_F(CompositorTest, PicturesBeyondTheCoordinateRangeAreLeftOut) {
    // An absurd size (a particle description can ask for one) draws nothing and breaks nothing.
    Image target = rendertest::solidImage(8, 8, {9, 9, 9, 9});
    for (float rotation : {0.0f, 30.0f}) {
        auto sprite = spriteAt(solidTexture(4, 4, {255, 0, 0, 255}), 4, 4);
        sprite->setScale(1e30f);
        sprite->setRotation(rotation);
        for (int frame = 0; frame < 2; ++frame) engine::drawNodeInto(*sprite, target);
        EXPECT_TRUE(near(pixelAt(target, 4, 4), {9, 9, 9, 9}, 0));
    }
}

TEST_F(CompositorTest, EqualZDrawsInOrderOfAddingAndNegativeZUnderParent) {
    // Parent: white 4 x 4 centred at (8, 8). Children live in its content space (origin at its
    // bottom-left corner, window (6, 6)).
    auto parent = spriteAt(solidTexture(4, 4, {255, 255, 255, 255}), 8, 8);
    auto below = spriteAt(solidTexture(8, 8, {0, 0, 255, 255}), 2, 2);   // window 4..12
    auto first = spriteAt(solidTexture(2, 2, {255, 0, 0, 255}), 3, 3);   // window 8..10
    auto second = spriteAt(solidTexture(2, 2, {0, 255, 0, 255}), 3, 3);
    parent->addChild(first, 0);
    parent->addChild(second, 0);
    parent->addChild(below, -1);
    Image target(16, 16);
    engine::drawScene(*parent, target);
    EXPECT_TRUE(near(pixelAt(target, 8, 7), {0, 255, 0, 255}, 0));      // later sibling on top
    EXPECT_TRUE(near(pixelAt(target, 6, 9), {255, 255, 255, 255}, 0));  // parent over its z < 0 child
    EXPECT_TRUE(near(pixelAt(target, 4, 11), {0, 0, 255, 255}, 0));     // the z < 0 child around it
    EXPECT_TRUE(near(pixelAt(target, 0, 0), {0, 0, 0, 255}, 0));        // cleared to opaque black

    second->setLocalZOrder(-2);  // now under everything, first shows
    engine::drawScene(*parent, target);
    EXPECT_TRUE(near(pixelAt(target, 8, 7), {255, 0, 0, 255}, 0));
}

TEST_F(CompositorTest, HiddenParentHidesItsChildren) {
    auto parent = engine::Node::create();
    auto child = spriteAt(solidTexture(4, 4, {255, 0, 0, 255}), 4, 4);
    parent->addChild(child);
    parent->setVisible(false);
    Image target(8, 8);
    engine::drawScene(*parent, target);
    EXPECT_TRUE(near(pixelAt(target, 4, 4), {0, 0, 0, 255}, 0));
    parent->setVisible(true);
    engine::drawScene(*parent, target);
    EXPECT_TRUE(near(pixelAt(target, 4, 4), {255, 0, 0, 255}, 0));
}

TEST_F(CompositorTest, RotationAndFlipLandWhereTheBoundingBoxSays) {
    // Left half red, right half green, 4 x 2.
    Px r{255, 0, 0, 255}, g{0, 255, 0, 255};
    auto texture = rendertest::textureFromPixels(4, 2, {r, r, g, g, r, r, g, g});
    struct Case {
        float rotation;
        bool flip;
        Px top, bottom, left, right;
    };
    // Clockwise 90: the picture's left end points up.
    const Case cases[] = {{90, false, r, g, {}, {}}, {90, true, g, r, {}, {}}, {0, true, {}, {}, g, r},
                          {-90, false, g, r, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << (c.flip ? " flipped" : ""));
        auto sprite = spriteAt(texture, 8, 8);
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flip);
        Image target(16, 16);
        engine::drawNodeInto(*sprite, target);
        engine::Rect box = sprite->boundingBox();
        // Pixel rect of the box (rows counted from the top of the 16-row image).
        int left = static_cast<int>(std::lround(box.minX())), right = static_cast<int>(std::lround(box.maxX()));
        int top = 16 - static_cast<int>(std::lround(box.maxY())), bottom = 16 - static_cast<int>(std::lround(box.minY()));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool inside = x >= left && x < right && y >= top && y < bottom;
                EXPECT_EQ(pixelAt(target, x, y)[3], inside ? 255 : 0) << x << "," << y;
            }
        if (c.rotation != 0) {
            EXPECT_TRUE(near(pixelAt(target, left, top), c.top, 0));
            EXPECT_TRUE(near(pixelAt(target, left, bottom - 1), c.bottom, 0));
        } else {
            EXPECT_TRUE(near(pixelAt(target, left, top), c.left, 0));
            EXPECT_TRUE(near(pixelAt(target, right - 1, top), c.right, 0));
        }
    }
}

TEST_F(CompositorTest, FreeRotationStaysInsideItsBoundingBox) {
    auto sprite = spriteAt(solidTexture(10, 6, {255, 255, 255, 255}), 16, 16);
    sprite->setRotation(30);
    sprite->setScale(1.3f);
    Image target(32, 32);
    engine::drawNodeInto(*sprite, target);
    engine::Rect box = sprite->boundingBox();
    int covered = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float wx = x + 0.5f, wy = 32 - (y + 0.5f);
            int a = pixelAt(target, x, y)[3];
            // Bilinear edges reach less than one source texel (1.3 pixels) past the outline.
            engine::Rect grown(box.minX() - 0.7f, box.minY() - 0.7f, box.size.width + 1.4f, box.size.height + 1.4f);
            if (!grown.containsPoint({wx, wy})) {
                EXPECT_EQ(a, 0) << x << "," << y;
            }
            covered += a;
        }
    // Drawn area close to the picture's area (13 x 7.8 units).
    EXPECT_NEAR(covered / 255.0, 13 * 7.8, 6.0);
    EXPECT_TRUE(near(pixelAt(target, 16, 16), {255, 255, 255, 255}, 0));
}

TEST_F(CompositorTest, ClearIsBlackWhereTheFirstPictureDoesNotCover) {
    auto root = engine::Node::create();
    root->addChild(spriteAt(solidTexture(4, 8, {10, 20, 30, 255}), 2, 4));  // left half only
    Image target = rendertest::solidImage(8, 8, {9, 9, 9, 9});
    engine::drawScene(*root, target);
    EXPECT_TRUE(near(pixelAt(target, 1, 1), {10, 20, 30, 255}, 0));
    EXPECT_TRUE(near(pixelAt(target, 6, 1), {0, 0, 0, 255}, 0));

    // An opaque picture over the whole frame leaves nothing of what was there.
    auto full = engine::Node::create();
    full->addChild(spriteAt(solidTexture(8, 8, {10, 20, 30, 255}), 4, 4));
    fill(target, {9, 9, 9, 9});
    engine::drawScene(*full, target);
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(near(pixelAt(target, x, x), {10, 20, 30, 255}, 0));

    // Without clear the old pixels stay.
    fill(target, {9, 9, 9, 9});
    engine::drawScene(*root, target, false);
    EXPECT_TRUE(near(pixelAt(target, 6, 1), {9, 9, 9, 9}, 0));
}

TEST_F(CompositorTest, DrawNodeUsesTheParentsWorldTransform) {
    auto root = engine::Node::create();
    auto holder = engine::Node::create();
    holder->setPosition(10, 0);
    holder->setScale(2);
    auto sprite = spriteAt(solidTexture(2, 2, {255, 0, 0, 255}), 1, 1);  // in holder: window 10..14
    root->addChild(holder);
    holder->addChild(sprite);
    Image target(16, 16);
    engine::drawNodeInto(*sprite, target);
    EXPECT_EQ(pixelAt(target, 9, 14)[3], 0);
    EXPECT_EQ(pixelAt(target, 10, 12)[3], 255);
    EXPECT_EQ(pixelAt(target, 13, 15)[3], 255);
    EXPECT_EQ(pixelAt(target, 14, 15)[3], 0);
    EXPECT_EQ(pixelAt(target, 12, 11)[3], 0);
}

}  // namespace
