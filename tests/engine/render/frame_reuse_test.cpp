// Frames keep what they recorded of every subtree that did not change: each property that affects
// drawing marks its node (and so the subtrees around it) changed, a changed node anywhere deep in
// the graph is drawn again exactly as a full redraw draws it, and an untouched subtree is not even
// visited again.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <memory>
#include <ostream>

#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using rendertest::solidTexture;
using rendertest::spriteAt;
using rendertest::textureFromPixels;

// Each test composes a scene once to fill the kept frame, makes one change, composes again and
// judges the result by several independent signals. The scene's stamp tells whether the change was
// noticed, the returned boxes whether anything was damaged, a draw counter whether an untouched
// sprite was recorded again, and a pixel comparison whether the frame is right. The order matters:
// the first compose draws everything, so counters are zeroed after it and read before the
// comparison, which draws the scene once more. The small helpers at the top supply the scene, the
// counter and the comparison.
constexpr int kW = 80, kH = 60;

/// A sprite that counts how often its content is drawn (recorded) for a frame.
class CountingSprite : public engine::Sprite {
public:
    // Counts and then forwards to Sprite::draw, so the sprite puts the same pixels in the frame as
    // a plain one and the pixel comparisons still hold.
    void draw(engine::Canvas& canvas, const engine::AffineTransform& toCanvas) const override {
        ++draws;
        Sprite::draw(canvas, toCanvas);
    }
    // Mutable because draw() is const. It only ever grows by itself, so a test sets it to 0 just
    // before the compose it wants to measure.
    mutable int draws = 0;
};

// Returns the derived type, so that callers can read `draws`, which a pointer to Sprite would not
// give them.
std::shared_ptr<CountingSprite> countingSprite(std::shared_ptr<engine::Texture> texture, float x, float y) {
    auto sprite = std::make_shared<CountingSprite>();
    sprite->setTexture(std::move(texture));
    sprite->setPosition(x, y);
    return sprite;
}

/// Scene -> layer -> two groups of pictures, so that every change below happens some levels deep
/// with an untouched group beside it.
struct NestedStage {
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    std::shared_ptr<engine::Layer> layer = std::make_shared<engine::Layer>();
    // The changes work mainly on `left`, while `right` holds the sprite that must stay unvisited.
    // Positions of their children are relative to the group.
    std::shared_ptr<engine::Node> left = engine::Node::create(), right = engine::Node::create();
    std::shared_ptr<engine::Sprite> back, patch, bar;
    // No entry of kDrawChanges may alter this sprite or move `right`: the parameterized test
    // demands that it is drawn 0 times after every one of them.
    std::shared_ptr<CountingSprite> still;
    std::shared_ptr<engine::RenderTarget> paint = engine::RenderTarget::create(12, 12);

    NestedStage() {
        back = spriteAt(solidTexture(kW, kH, {40, 60, 80, 255}, "back"), kW / 2.0f, kH / 2.0f);
        patch = spriteAt(textureFromPixels(2, 2, {{200, 0, 0, 200}, {0, 0, 0, 0}, {0, 120, 0, 120}, {90, 90, 90, 255}}),
                         10, 12);
        patch->setScale(5);
        bar = spriteAt(solidTexture(20, 6, {0, 0, 128, 128}, "bar"), 18, 30);
        still = countingSprite(solidTexture(10, 10, {250, 200, 0, 255}, "still"), 20, 10);
        // Filled before the first compose, so the target already shows opaque green there and a
        // later stamp or red clear makes a visible difference.
        paint->clear(0, 0.5f, 0, 1);
        scene->addChild(back, -1);
        scene->addChild(layer, 1);
        layer->addChild(left, 1);
        layer->addChild(right, 2);
        // Offsets differ between the groups, so a child drawn with the wrong parent transform
        // lands elsewhere. The bar at (18, 30) shows at (22, 36) in the layer.
        left->setPosition(4, 6);
        left->addChild(patch, 1);
        left->addChild(bar, 2);
        right->setPosition(40, 8);
        right->addChild(still, 1);
        right->addChild(paint, 2);
        paint->setPosition(10, 36);
    }
};

// The name labels failures and becomes part of the test's name; apply runs once, on a stage built
// for that test alone.
struct DrawChange {
    const char* name;
    std::function<void(NestedStage&)> apply;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the change's name for the
// parameter instead of the raw bytes of the struct.
void PrintTo(const DrawChange& change, std::ostream* out) { *out << change.name; }

// An entry must set a value that differs from what NestedStage built, since setting an equal one
// leaves the stamp alone and fails the test. It need not alter pixels: patch and bar do not
// overlap, so the z-order entry only swaps their draw order, yet damage is still expected. Names
// must stay distinct once punctuation and spaces become underscores.
const DrawChange kDrawChanges[] = {
    {"position", [](NestedStage& s) { s.patch->setPosition(14.5f, 12.25f); }},
    {"scale", [](NestedStage& s) { s.bar->setScale(1.5f, 0.5f); }},
    {"rotation", [](NestedStage& s) { s.bar->setRotation(35); }},
    {"opacity", [](NestedStage& s) { s.bar->setOpacity(77); }},
    {"colour", [](NestedStage& s) { s.patch->setColor({255, 0, 255}); }},
    {"visibility", [](NestedStage& s) { s.bar->setVisible(false); }},
    {"z-order", [](NestedStage& s) { s.bar->setLocalZOrder(0); }},
    {"texture", [](NestedStage& s) { s.bar->setTexture(solidTexture(20, 6, {255, 0, 0, 255}, "bar")); }},
    {"texture keeping the rect", [](NestedStage& s) { s.bar->setTextureKeepingRect(solidTexture(4, 4, {0, 255, 0, 255})); }},
    {"flip", [](NestedStage& s) { s.patch->setFlipX(true); }},
    {"anchor", [](NestedStage& s) { s.bar->setAnchorPoint({0, 0}); }},
    {"content size", [](NestedStage& s) { s.bar->setContentSize({30, 4}); }},
    {"blend", [](NestedStage& s) { s.bar->setBlendFunc(engine::kBlendAdd); }},
    {"parent change",
     [](NestedStage& s) {
         // Both groups change here, and `right` is the parent of the counted sprite, which must
         // still not be drawn. The bar keeps its own position (18, 30), so under `right` it shows
         // at (58, 38) in the layer, still inside the frame.
         auto keep = s.bar;
         s.bar->removeFromParent(false);
         s.right->addChild(keep, 3);
     }},
    {"removal", [](NestedStage& s) { s.patch->removeFromParent(true); }},
    {"all children removed", [](NestedStage& s) { s.left->removeAllChildren(); }},
    {"added", [](NestedStage& s) { s.left->addChild(spriteAt(solidTexture(6, 6, {255, 255, 255, 255}), 30, 20), 5); }},
    {"group moved", [](NestedStage& s) { s.left->setPosition(9, 2); }},
    {"group hidden", [](NestedStage& s) { s.left->setVisible(false); }},
    {"target drawn into",
     [](NestedStage& s) {
         // A 4 x 4 stamp centred on (5, 5) covers pixels 3 to 6 on each axis, well inside the 12 x
         // 12 target.
         auto stamp = spriteAt(solidTexture(4, 4, {0, 0, 255, 255}), 5, 5);
         s.paint->begin();
         s.paint->drawNode(*stamp);
         s.paint->end();
     }},
    {"target cleared", [](NestedStage& s) { s.paint->clear(1, 0, 0, 1); }},
};

::testing::AssertionResult sameAsFullRedraw(const engine::Image& kept, const engine::Node& root) {
    // A fresh image for every call, so nothing from an earlier redraw can hide a difference.
    engine::Image full(kW, kH);
    engine::drawScene(root, full);
    // Compares all four bytes of each pixel and stops at the first difference. Sizes are not
    // compared, so `kept` must be at least kW x kH, as it is for every composer in these tests.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 4; ++c)
                if (kept.row(y)[x * 4 + c] != full.row(y)[x * 4 + c])
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << " is "
                                                         << int(kept.row(y)[x * 4 + c]) << ", a full redraw gives "
                                                         << int(full.row(y)[x * 4 + c]);
    return ::testing::AssertionSuccess();
}

class ADrawingChange : public rendertest::RenderTest, public ::testing::WithParamInterface<DrawChange> {};

TEST_P(ADrawingChange, MarksItsNodeSoTheKeptFrameEqualsAFullRedraw) {
    NestedStage stage;
    engine::FrameComposer composer(kW, kH);
    composer.compose(*stage.scene);
    // Shows the scene is at rest before the change; otherwise the damage found later could have
    // another cause.
    ASSERT_TRUE(composer.compose(*stage.scene).empty()) << "a still frame damages nothing";
    const uint64_t before = stage.scene->drawStamp();
    GetParam().apply(stage);
    EXPECT_NE(stage.scene->drawStamp(), before) << "the change reaches the root's stamp";
    // The first compose drew this sprite, so the count has to restart here to cover only the
    // compose after the change.
    stage.still->draws = 0;
    EXPECT_FALSE(composer.compose(*stage.scene).empty()) << "the change damaged something";
    EXPECT_EQ(stage.still->draws, 0) << "an untouched picture is kept, not visited";
    EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
    EXPECT_TRUE(composer.compose(*stage.scene).empty()) << "and the frame after it is still again";
}

INSTANTIATE_TEST_SUITE_P(FrameReuse, ADrawingChange, ::testing::ValuesIn(kDrawChanges),
                         [](const ::testing::TestParamInfo<DrawChange>& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "z-order" becomes "z_order". The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

using FrameReuseTest = rendertest::RenderTest;

TEST_F(FrameReuseTest, SettingAPropertyToTheValueItHasChangesNothing) {
    NestedStage stage;
    engine::FrameComposer composer(kW, kH);
    composer.compose(*stage.scene);
    const uint64_t before = stage.scene->drawStamp();
    stage.bar->setPosition(stage.bar->getPosition());
    stage.bar->setOpacity(stage.bar->getOpacity());
    stage.bar->setColor(stage.bar->getColor());
    // The literals here and in setScale equal the bar's current state: NestedStage neither hides
    // nor scales it.
    stage.bar->setVisible(true);
    stage.bar->setScale(1);
    stage.bar->setTexture(stage.bar->getTexture());
    EXPECT_EQ(stage.scene->drawStamp(), before);
    stage.still->draws = 0;
    EXPECT_TRUE(composer.compose(*stage.scene).empty());
    EXPECT_EQ(stage.still->draws, 0);
}

TEST_F(FrameReuseTest, AChangedNodeIsDrawnAgainAndItsSiblingsAreNot) {
    NestedStage stage;
    auto other = countingSprite(solidTexture(6, 6, {255, 0, 0, 255}, "other"), 30, 20);
    stage.right->addChild(other, 5);
    engine::FrameComposer composer(kW, kH);
    composer.compose(*stage.scene);
    stage.still->draws = 0;
    other->draws = 0;
    other->setPosition(31, 21);
    composer.compose(*stage.scene);
    // Exactly one draw: the counter was zeroed after the first compose and only one compose has
    // followed.
    EXPECT_EQ(other->draws, 1);
    EXPECT_EQ(stage.still->draws, 0) << "a sibling in the same group keeps its records";
    EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
    // A frame of another composer records everything itself.
    stage.still->draws = 0;
    engine::FrameComposer second(kW, kH);
    second.compose(*stage.scene);
    EXPECT_EQ(stage.still->draws, 1);
}

TEST_F(FrameReuseTest, ASpriteWhosePicturesPixelsChangeInPlaceIsRedrawn) {
    // As a render target's picture shown through a sprite: the sprite's stamp does not change,
    // only the texture's version does.
    NestedStage stage;
    // The test keeps this pointer because the sprite shares the texture, so writing to its pixels
    // changes what the sprite shows without calling any setter on the sprite.
    auto picture = solidTexture(12, 12, {9, 9, 9, 255});
    auto shown = engine::Sprite::createWithTexture(picture);
    shown->setPosition(60, 40);
    stage.left->addChild(shown, 7);
    engine::FrameComposer composer(kW, kH);
    composer.compose(*stage.scene);
    const uint64_t before = stage.scene->drawStamp();
    rendertest::fill(picture->mutableImage(), {200, 100, 0, 255});
    // The whole picture was refilled, but only a 4 x 4 box is announced, 16 of its 144 pixels.
    // That is why the damage must stay below 12 * 12.
    picture->pixelsChanged({2, 2, 6, 6});
    EXPECT_EQ(stage.scene->drawStamp(), before);
    EXPECT_FALSE(composer.compose(*stage.scene).empty());
    const engine::PixelBox damaged = composer.damageBounds();
    EXPECT_LT((damaged.right - damaged.left) * (damaged.bottom - damaged.top), 12 * 12) << "only what changed";
    // The frame shows what changed inside the box told; the rest of the picture is stale, as told.
    rendertest::fill(picture->mutableImage(), {200, 100, 0, 255});
    // Without a box the whole picture counts as changed, so the pixels left out before are redrawn
    // too and the full comparison can hold.
    picture->pixelsChanged();
    composer.compose(*stage.scene);
    EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
}

TEST_F(FrameReuseTest, AMenuItemPressedAndLetGoRedrawsItsPicture) {
    NestedStage stage;
    auto item = engine::ImageMenuItem::create("up", "down", nullptr);
    item->setPosition(50, 30);
    auto menu = engine::Menu::create({item});
    stage.layer->addChild(menu, 3);
    engine::FrameComposer composer(kW, kH);
    composer.compose(*stage.scene);
    // The second pass starts from the frame the first one left, so letting go must damage the item
    // again and bring the earlier picture back.
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "pressed" : "let go");
        if (pressed)
            item->selected();
        else
            item->unselected();
        EXPECT_FALSE(composer.compose(*stage.scene).empty());
        EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
    }
}

TEST_F(FrameReuseTest, ASprayThatMovesIsRedrawnAndOneThatEndedIsNot) {
    NestedStage stage;
    engine::ParticleDescription d;
    // About 100 * 0.1 = 10 particles start, below the cap of 20. The last one starts near 0.1 s
    // and lives 0.2 s, so the spray is over around frame 18 of the 30 and the remaining frames
    // test the still case.
    d.maxParticles = 20;
    d.particleLifespan = 0.2f;
    d.emissionRate = 100;
    d.duration = 0.1f;
    d.speed = 40;
    d.startParticleSize = 6;
    d.finishParticleSize = 2;
    auto spray = engine::ParticleSystem::createWithDescription(d);
    spray->setTexture(solidTexture(4, 4, {255, 255, 255, 255}));
    spray->setPosition(30, 30);
    stage.left->addChild(spray, 9);
    engine::FrameComposer composer(kW, kH);
    composer.compose(*stage.scene);
    int moving = 0;
    for (int frame = 0; frame < 30; ++frame) {
        // Read before update() because the frame in which the last particle dies ends with a count
        // of 0 but must still be damaged, to erase it.
        const bool alive = spray->particleCount() > 0;
        spray->update(1.0f / 60);
        const bool damaged = !composer.compose(*stage.scene).empty();
        if (alive || spray->particleCount() > 0) {
            ++moving;
            EXPECT_TRUE(damaged) << "frame " << frame;
        } else {
            EXPECT_FALSE(damaged) << "frame " << frame;
        }
        ASSERT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene)) << "frame " << frame;
    }
    // Guards the loop itself: a spray that never emitted would pass every frame through the still
    // branch. The count of 0 below likewise shows that the spray really ended.
    EXPECT_GT(moving, 5);
    EXPECT_EQ(spray->particleCount(), 0);
}

}  // namespace
