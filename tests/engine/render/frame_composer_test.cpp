// Damage-tracked frames: after every kind of change a node can go through, the kept frame equals a
// full redraw pixel for pixel, the change damaged something, and a frame with no change damages
// nothing. The draw-list matcher damages only the records that changed, appeared or went.
#include "engine/render/frame_composer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/compositor.h"
#include "engine/render/pixman_canvas.h"
#include "engine/render/recording_canvas.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using rendertest::sameAsFullRedraw;
using rendertest::solidTexture;
using rendertest::spriteAt;
using rendertest::textureFromPixels;

constexpr int kW = 64, kH = 48;

struct Stage {
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    std::shared_ptr<engine::Sprite> back, disc, bar, turned;
    std::shared_ptr<engine::RenderTarget> paint = engine::RenderTarget::create(16, 16);

    Stage() {
        back = spriteAt(solidTexture(kW, kH, {40, 60, 80, 255}, "back"), kW / 2.0f, kH / 2.0f);
        disc = spriteAt(textureFromPixels(2, 2, {{200, 0, 0, 200}, {0, 0, 0, 0}, {0, 120, 0, 120}, {90, 90, 90, 255}}),
                        20, 20);
        disc->setScale(6);
        bar = spriteAt(solidTexture(30, 6, {0, 0, 128, 128}, "bar"), 30, 30);
        turned = spriteAt(solidTexture(10, 10, {250, 200, 0, 255}, "turned"), 45, 15);
        turned->setRotation(30);
        paint->setPosition(12, 36);
        scene->addChild(back, -1);
        scene->addChild(disc, 1);
        scene->addChild(bar, 2);
        scene->addChild(turned, 3);
        scene->addChild(paint, 4);
    }
};

struct Change {
    const char* name;
    std::function<void(Stage&)> apply;
};

const Change kChanges[] = {
    {"moved", [](Stage& s) { s.disc->setPosition(33.5f, 21.25f); }},
    {"scaled", [](Stage& s) { s.bar->setScaleX(1.5f); }},
    {"rotated", [](Stage& s) { s.turned->setRotation(75); }},
    {"faded", [](Stage& s) { s.bar->setOpacity(77); }},
    {"tinted", [](Stage& s) { s.turned->setColor({255, 0, 255}); }},
    {"flipped", [](Stage& s) { s.disc->setFlipX(true); }},
    {"hidden", [](Stage& s) { s.bar->setVisible(false); }},
    {"reordered", [](Stage& s) { s.bar->setLocalZOrder(0); }},
    {"removed", [](Stage& s) { s.disc->removeFromParent(true); }},
    {"added", [](Stage& s) { s.scene->addChild(spriteAt(solidTexture(8, 8, {255, 255, 255, 255}), 5, 5), 9); }},
    {"new picture", [](Stage& s) { s.bar->setTexture(solidTexture(30, 6, {255, 0, 0, 255}, "bar")); }},
    {"blend", [](Stage& s) { s.turned->setBlendFunc(engine::kBlendAdd); }},
    {"drawn into",
     [](Stage& s) {
         // Window space maps onto the target's own pixels: this lands inside its 16 x 16.
         auto stamp = spriteAt(solidTexture(4, 4, {0, 255, 0, 255}), 6, 9);
         s.paint->begin();
         s.paint->drawNode(*stamp);
         s.paint->end();
     }},
    {"cleared", [](Stage& s) { s.paint->clear(1, 1, 1, 1); }},
};

using FrameComposerTest = rendertest::RenderTest;

TEST_F(FrameComposerTest, TheFirstFrameIsDrawnWholeAndAStillOneNotAtAll) {
    Stage stage;
    engine::FrameComposer composer(kW, kH);
    const auto& first = composer.compose(*stage.scene);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].right - first[0].left, kW);
    EXPECT_EQ(first[0].bottom - first[0].top, kH);
    EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
    EXPECT_TRUE(composer.compose(*stage.scene).empty());
    composer.invalidate();
    EXPECT_EQ(composer.compose(*stage.scene).size(), 1u);
}

TEST_F(FrameComposerTest, EveryChangeIsRedrawnAsAFullRedrawWouldDrawIt) {
    // With an opaque background over the whole frame, and without one (the damage is then cleared
    // to black first, and only the damage).
    for (const bool background : {true, false}) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(testing::Message() << change.name << (background ? "" : ", no background"));
            Stage stage;
            stage.back->setVisible(background);
            engine::FrameComposer composer(kW, kH);
            composer.compose(*stage.scene);
            change.apply(stage);
            const engine::PixelBox damaged = [&] {
                composer.compose(*stage.scene);
                return composer.damageBounds();
            }();
            EXPECT_FALSE(damaged.empty());
            EXPECT_LT((damaged.right - damaged.left) * (damaged.bottom - damaged.top), kW * kH) << "only part is redrawn";
            EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
            EXPECT_TRUE(composer.compose(*stage.scene).empty());
        }
    }
}

TEST_F(FrameComposerTest, ATintedPictureRedrawnInPartLooksAsWhenDrawnWhole) {
    // Drawn first before its resampled copy exists, then redrawn in part from the copy: both
    // must give the same pixels, or the part shows a seam a full redraw would not have.
    std::vector<rendertest::Px> noise;
    unsigned seed = 12345;
    for (int i = 0; i < 16 * 16; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int a = static_cast<int>((seed >> 8) % 256);
        noise.push_back({static_cast<int>((seed >> 16) % (a + 1)), static_cast<int>((seed >> 4) % (a + 1)),
                         static_cast<int>((seed >> 12) % (a + 1)), a});
    }
    // Small pictures take their tint through a mask at each draw, large ones through a copy.
    for (const float size : {1.0f, 4.0f})
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(testing::Message() << (turned ? "turned" : "scaled") << " x" << size);
        Stage stage;
        auto tinted = spriteAt(textureFromPixels(16, 16, noise), 30, 24);
        tinted->setScale(2 * size);
        tinted->setColor({201, 117, 53});
        tinted->setOpacity(231);
        stage.scene->addChild(tinted, 5);
        engine::FrameComposer composer(kW, kH);
        // First shown at another scale, so at this one it is drawn directly before a copy exists.
        composer.compose(*stage.scene);
        tinted->setScale(2.7f * size);
        if (turned) tinted->setRotation(23);
        composer.compose(*stage.scene);
        stage.disc->setPosition(22, 20);  // a small change over part of the tinted picture
        composer.compose(*stage.scene);
        EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
    }
}

TEST_F(FrameComposerTest, ATargetDrawnIntoRedrawsOnlyAroundWhatChanged) {
    // However the target is shown (moved, scaled, mirrored, turned), a stamp into it redraws a small
    // part of the frame around where the stamp shows, and the frame stays a full redraw's.
    struct Placement {
        const char* name;
        float scale;
        bool flipX;
        float rotation;
    };
    const Placement placements[] = {
        {"as it is", 1, false, 0}, {"scaled", 1.5f, false, 0}, {"mirrored", 1, true, 0}, {"turned", 1.25f, true, 35}};
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        Stage stage;
        auto target = engine::RenderTarget::create(40, 30);
        target->setPosition(30, 22);
        target->setScale(p.scale);
        target->setFlipX(p.flipX);
        target->setRotation(p.rotation);
        stage.scene->addChild(target, 6);
        engine::FrameComposer composer(kW, kH);
        composer.compose(*stage.scene);
        for (engine::Vec2 at : {engine::Vec2(9, 8), engine::Vec2(30, 21), engine::Vec2(2, 27)}) {
            auto stamp = spriteAt(solidTexture(3, 3, {250, 20, 200, 255}), at.x, at.y);
            target->begin();
            target->drawNode(*stamp);
            target->end();
            composer.compose(*stage.scene);
            const engine::PixelBox d = composer.damageBounds();
            EXPECT_FALSE(d.empty());
            EXPECT_LE((d.right - d.left) * (d.bottom - d.top), 16 * 16) << "only around the stamp";
            EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
        }
        // More stamps between two frames than the target remembers the places of: all of it is
        // redrawn, the first stamps included.
        target->begin();
        for (int k = 0; k < 70; ++k) {
            auto stamp = spriteAt(solidTexture(2, 2, {static_cast<uint8_t>(3 * k), 200, 90, 255}), 1.0f + (k * 7) % 38,
                                  1.0f + (k * 5) % 28);
            target->drawNode(*stamp);
        }
        target->end();
        composer.compose(*stage.scene);
        EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
        // Cleared whole: all of the target is redrawn.
        target->clear(0, 0, 1, 1);
        composer.compose(*stage.scene);
        EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *stage.scene));
    }
}

::testing::AssertionResult samePixels(const engine::Image& actual, const engine::Image& expected) {
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width * 4; ++x)
            if (actual.row(y)[x] != expected.row(y)[x])
                return ::testing::AssertionFailure() << "pixel (" << x / 4 << ", " << y << ") channel " << x % 4
                                                     << " is " << int(actual.row(y)[x]) << ", drawn whole it is "
                                                     << int(expected.row(y)[x]);
    return ::testing::AssertionSuccess();
}

/// The scene's draw list as it stands now.
std::vector<engine::TextureQuad> drawListOf(const engine::Node& root) {
    engine::RecordingCanvas recorder;
    root.visit(recorder, engine::AffineTransform::identity());
    return recorder.quads();
}

/// The list drawn quad by quad into a fresh transparent picture: a capture without a frame.
engine::Image drawnWhole(const std::vector<engine::TextureQuad>& quads) {
    engine::Image image(kW, kH);
    engine::PixmanCanvas canvas(image);
    for (const engine::TextureQuad& q : quads) canvas.drawTexture(q);
    canvas.finish();
    return image;
}

TEST_F(FrameComposerTest, ADrawListStartedFromTheFrameEqualsOneDrawnWhole) {
    // Every change since the last compose (a capture hides the toolbar and adds a title, and the
    // play may have moved on): a list whose first picture covers the frame is served from it and
    // gives what drawing the list into a transparent picture gives; other lists are not served.
    for (const bool background : {true, false}) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(testing::Message() << change.name << (background ? "" : ", no background"));
            Stage stage;
            stage.back->setVisible(background);
            engine::FrameComposer composer(kW, kH);
            composer.compose(*stage.scene);
            change.apply(stage);
            const std::vector<engine::TextureQuad> quads = drawListOf(*stage.scene);
            engine::Image captured(kW, kH);
            EXPECT_EQ(composer.drawFromFrame(quads, captured), background);
            EXPECT_TRUE(samePixels(captured, background ? drawnWhole(quads) : engine::Image(kW, kH)));
        }
    }
}

TEST_F(FrameComposerTest, AFrameThatDoesNotHoldTheSceneServesNoDrawList) {
    auto composed = [](engine::FrameComposer& c, Stage& s) { c.compose(*s.scene); };
    struct Case {
        const char* name;
        std::function<void(engine::FrameComposer&, Stage&)> prepare;
        int width;
    } cases[] = {
        {"never composed", [](engine::FrameComposer&, Stage&) {}, kW},
        {"invalidated",
         [&](engine::FrameComposer& c, Stage& s) {
             composed(c, s);
             c.invalidate();
         },
         kW},
        {"another size", composed, kW - 1},
        {"background faded",
         [&](engine::FrameComposer& c, Stage& s) {
             composed(c, s);
             s.back->setOpacity(254);
         },
         kW},
        {"background shifted right",
         [&](engine::FrameComposer& c, Stage& s) {
             composed(c, s);
             s.back->setPosition(kW / 2.0f + 1, kH / 2.0f);
         },
         kW},
        {"background shifted left",
         [&](engine::FrameComposer& c, Stage& s) {
             composed(c, s);
             s.back->setPosition(kW / 2.0f - 1, kH / 2.0f);
         },
         kW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        engine::FrameComposer composer(kW, kH);
        c.prepare(composer, stage);
        engine::Image captured(c.width, kH);
        EXPECT_FALSE(composer.drawFromFrame(drawListOf(*stage.scene), captured));
        EXPECT_TRUE(samePixels(captured, engine::Image(c.width, kH))) << "left as it was";
    }
}

TEST_F(FrameComposerTest, ARenderTargetCaptureStartsFromTheShownFrame) {
    // A capture of the screen as the game makes one: a node hidden and a title added after the
    // frame was composed, then the nodes drawn into a window-sized target.
    Stage stage;
    engine::FrameComposer composer(kW, kH);
    composer.compose(*stage.scene);
    stage.bar->setVisible(false);
    auto title = spriteAt(solidTexture(12, 5, {10, 200, 30, 220}, "title"), 40, 40);
    stage.scene->addChild(title, 8);
    const std::vector<const engine::Node*> nodes = {stage.back.get(), stage.disc.get(), stage.bar.get(),
                                                    stage.turned.get(), title.get()};
    auto capture = [&](const engine::FrameComposer* shown) {
        engine::SceneController::instance().setShownFrame(shown);
        auto target = engine::RenderTarget::create(kW, kH);
        target->begin();
        target->drawNodes(nodes);
        target->end();
        engine::SceneController::instance().setShownFrame(nullptr);
        return target->image();
    };
    const engine::Image alone = capture(nullptr);
    EXPECT_TRUE(samePixels(capture(&composer), alone));
    // The same nodes one by one, as captures drew them before.
    auto target = engine::RenderTarget::create(kW, kH);
    target->begin();
    for (const engine::Node* n : nodes) target->drawNode(*n);
    target->end();
    EXPECT_TRUE(samePixels(target->image(), alone));
    // Served from the frame indeed: a picture changed behind the frame's back (its owner never
    // said so) shows its old pixels from the frame, its new ones when drawn afresh.
    rendertest::fill(stage.back->getTexture()->mutableImage(), {1, 2, 3, 255});
    EXPECT_FALSE(samePixels(capture(&composer), capture(nullptr)));
}

TEST_F(FrameComposerTest, ThousandsOfTintedParticlesRedrawnInPartEqualAFullRedraw) {
    // Four emitters of a thousand particles each, tinted with colours that change every frame,
    // growing and shrinking, added and drawn over, moving across the frame: after every frame the
    // damage-tracked frame is a full redraw's, pixel for pixel.
    constexpr int kBigW = 160, kBigH = 120;
    auto scene = engine::Scene::create();
    scene->addChild(spriteAt(solidTexture(kBigW, kBigH, {30, 40, 50, 255}, "back"), kBigW / 2.0f, kBigH / 2.0f), -1);
    auto particle = textureFromPixels(4, 4, {{0, 0, 0, 0},       {90, 90, 90, 128},  {90, 90, 90, 128}, {0, 0, 0, 0},
                                             {90, 90, 90, 128}, {250, 250, 250, 255}, {250, 250, 250, 255},
                                             {90, 90, 90, 128}, {90, 90, 90, 128},  {250, 250, 250, 255},
                                             {250, 250, 250, 255}, {90, 90, 90, 128}, {0, 0, 0, 0},
                                             {90, 90, 90, 128}, {90, 90, 90, 128},  {0, 0, 0, 0}});
    engine::ParticleSystem::seedRandom(99);
    std::vector<std::shared_ptr<engine::ParticleSystem>> emitters;
    for (int k = 0; k < 4; ++k) {
        engine::ParticleDescription d;
        d.maxParticles = engine::ParticleSystem::kMaxParticles;
        d.emissionRate = 4000;
        d.particleLifespan = 0.6f;
        d.particleLifespanVariance = 0.3f;
        d.speed = 60;
        d.speedVariance = 40;
        d.angleVariance = 180;
        d.startParticleSize = 3;
        d.startParticleSizeVariance = 2;
        d.finishParticleSize = 14;
        d.startColorRed = 1, d.startColorGreen = 0.3f, d.startColorBlue = 0.2f, d.startColorAlpha = 0.9f;
        d.finishColorRed = 0.2f, d.finishColorGreen = 0.6f, d.finishColorBlue = 1, d.finishColorAlpha = 0.1f;
        d.blendAdditive = k % 2 == 1;
        auto emitter = engine::ParticleSystem::createWithDescription(d);
        emitter->setTexture(particle);
        emitter->setPosition(30.0f + 35 * k, 60);
        scene->addChild(emitter, k);
        emitters.push_back(emitter);
    }
    engine::FrameComposer composer(kBigW, kBigH);
    engine::Image full(kBigW, kBigH);
    int most = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (std::size_t k = 0; k < emitters.size(); ++k) {
            emitters[k]->setPosition(30.0f + 35 * k + 20 * std::sin(frame * 0.3f + k), 60 + 30 * std::cos(frame * 0.2f));
            emitters[k]->update(1.0f / 60);
        }
        int alive = 0;
        for (const auto& e : emitters) alive += e->particleCount();
        most = std::max(most, alive);
        composer.compose(*scene);
        engine::drawScene(*scene, full);
        ASSERT_TRUE(samePixels(composer.frame(), full)) << "frame " << frame << " with " << alive << " particles";
    }
    EXPECT_GE(most, 3000);
}

engine::DrawRecord recordAt(int left, uint8_t opacity = 255) {
    engine::DrawRecord r;
    r.box = {left, 0, left + 4, 4};
    r.textureId = 7;
    r.opacity = opacity;
    return r;
}

TEST(ChangedBoxes, OnlyRecordsThatChangedAppearedOrWentAreDamaged) {
    const std::vector<engine::DrawRecord> before = {recordAt(0), recordAt(10), recordAt(20), recordAt(30)};
    struct Case {
        const char* name;
        std::vector<engine::DrawRecord> after;
        std::vector<int> damagedLefts;
    } cases[] = {
        {"same", before, {}},
        {"one changed", {recordAt(0), recordAt(10, 9), recordAt(20), recordAt(30)}, {10, 10}},
        {"one went", {recordAt(0), recordAt(20), recordAt(30)}, {10}},
        {"one came", {recordAt(0), recordAt(10), recordAt(50), recordAt(20), recordAt(30)}, {50}},
        {"two swapped", {recordAt(0), recordAt(20), recordAt(10), recordAt(30)}, {10, 10}},
        {"all went", {}, {0, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> lefts;
        for (const engine::PixelBox& b : engine::changedBoxes(before, c.after)) lefts.push_back(b.left);
        EXPECT_EQ(lefts, c.damagedLefts);
    }
}

}  // namespace
