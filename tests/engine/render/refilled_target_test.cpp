// A window-sized render target refilled with copies of what the frame draws beneath it: a refill
// that draws what the screen already shows damages nothing, every other kind of session or change
// is redrawn as a full redraw would draw it, and a stamp after a refill redraws only around itself.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/color_mask.h"
#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "engine/render/pixman_canvas.h"
#include "engine/render/recording_canvas.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using rendertest::sameAsFullRedraw;
using rendertest::solidTexture;
using rendertest::spriteAt;
using rendertest::textureFromPixels;

// Composes a small layered scene until it is still, changes the scene or its paint target,
// composes again, and checks both the reported damage and the frame's pixels. Salon supplies the
// scene with its refill and stamp, kSessions lists the changes, and the later tests follow longer
// sequences on one composer. The colour mask is global state, so code that narrows it for the
// eraser opens it again before ending the session.
constexpr int kW = 64, kH = 48;

/// The spa's layering in small: an opaque background and a face, a treatment under a window-sized
/// paint target, features above it.
struct Salon {
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    std::shared_ptr<engine::Sprite> back, face, treatment, feature, eraser;
    std::shared_ptr<engine::RenderTarget> paint = engine::RenderTarget::create(kW, kH);

    Salon() {
        back = spriteAt(solidTexture(kW, kH, {40, 60, 80, 255}, "back"), kW / 2.0f, kH / 2.0f);
        // Scaled by nine, the face covers 18 x 18 pixels around (30, 24), from x 21 to 39. Its
        // clear and translucent texels let the background through, so a copy of the face matches
        // the screen only when the background was drawn first.
        face = spriteAt(textureFromPixels(2, 2, {{200, 150, 120, 255}, {0, 0, 0, 0}, {180, 120, 100, 200}, {90, 90, 90, 255}}),
                        30, 24);
        face->setScale(9);
        // Spans x 24 to 36 and y 21 to 31, inside the face's box, so showing it changes the frame
        // unless the paint target covers it.
        treatment = spriteAt(solidTexture(12, 10, {250, 250, 250, 230}, "foam"), 30, 26);
        treatment->setVisible(false);
        feature = spriteAt(solidTexture(6, 3, {150, 0, 60, 255}, "lips"), 30, 18);
        // Never added to the scene: it is only a brush for drawing into the target.
        eraser = spriteAt(solidTexture(5, 5, {0, 0, 0, 255}, "eraser"), 28, 25);
        eraser->setBlendFunc(engine::kBlendOutReverse);
        // Centred in a window of its own size, the target lines up with the window pixel for
        // pixel, so nodes drawn into it at their scene positions land exactly over themselves.
        paint->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(back, 0);
        scene->addChild(face, 0);
        scene->addChild(treatment, 0);
        // The higher order puts the target above background, face and treatment, and below the
        // feature. A refilled target therefore hides the treatment but not the lips.
        scene->addChild(paint, 5);
        scene->addChild(feature, 6);
    }
    /// The spa's refill: the background, then the face, where they stand.
    void refill() {
        paint->begin();
        paint->drawNode(*back);
        paint->drawNode(*face);
        paint->end();
    }
    void stamp() {
        paint->begin();
        // Only alpha is writable while the eraser draws. The mask must be opened again afterwards,
        // or the next refill would draw without its colours.
        engine::setColorMask(false, false, false, true);
        paint->drawNode(*eraser);
        engine::setColorMask(true, true, true, true);
        paint->end();
    }
};

// One row of the table. beforeFirstFrame prepares the scene and may be null, change runs once the
// frame is still, and damages says whether the next compose must report any damage.
struct Session {
    const char* name;
    std::function<void(Salon&)> beforeFirstFrame;
    std::function<void(Salon&)> change;
    bool damages;
};

const Session kSessions[] = {
    {"a fresh target refilled with what it lies over", nullptr,
     [](Salon& s) {
         // The treatment appears in the same frame as the refill that covers it, so the screen
         // keeps its pixels and no damage is expected.
         s.refill();
         s.treatment->setVisible(true);
     },
     false},
    {"a refill over its own refill", [](Salon& s) { s.refill(); }, [](Salon& s) { s.refill(); }, false},
    {"a refill with both in one call",
     nullptr,
     [](Salon& s) {
         s.paint->begin();
         s.paint->drawNodes({s.back.get(), s.face.get()});
         s.paint->end();
     },
     false},
    {"beneath the copy, the face moves", [](Salon& s) { s.refill(); }, [](Salon& s) { s.face->setPosition(31.5f, 24); },
     false},
    {"the copy hidden over what it copies", [](Salon& s) { s.refill(); }, [](Salon& s) { s.paint->setVisible(false); },
     false},
    {"the copy hidden over a treatment", [](Salon& s) {
         // The visible treatment lies hidden under the copy. Hiding the copy uncovers it, unlike
         // in the row before, where the same pixels stand beneath.
         s.refill();
         s.treatment->setVisible(true);
     },
     [](Salon& s) { s.paint->setVisible(false); }, true},
    {"a refill without the face", nullptr,
     [](Salon& s) {
         // The opaque background alone fills the target and so paints over the face that the frame
         // was showing.
         s.paint->begin();
         s.paint->drawNode(*s.back);
         s.paint->end();
     },
     true},
    {"a refill of a moved face", nullptr,
     [](Salon& s) {
         // The face is moved only while it is copied. By the next frame it stands at x = 30 again,
         // but the target shows it at 33, so comparing the nodes' final state alone would miss the
         // difference.
         s.face->setPosition(33, 24);
         s.refill();
         s.face->setPosition(30, 24);
     },
     true},
    {"a refill then a stamp in the same session", nullptr,
     [](Salon& s) {
         // The eraser opens a hole in the fresh copy and the treatment shows through it, so the
         // session no longer equals what lies beneath.
         s.treatment->setVisible(true);
         s.paint->begin();
         s.paint->drawNode(*s.back);
         s.paint->drawNode(*s.face);
         engine::setColorMask(false, false, false, true);
         s.paint->drawNode(*s.eraser);
         engine::setColorMask(true, true, true, true);
         s.paint->end();
     },
     true},
    {"a refill that draws the target itself", [](Salon& s) { s.refill(); },
     [](Salon& s) {
         s.paint->begin();
         s.paint->drawNode(*s.back);
         s.paint->drawNode(*s.paint);
         s.paint->end();
     },
     true},
    {"a session whose first draw leaves pixels through", nullptr,
     [](Salon& s) {
         // With no opaque background first, the face blends over itself on screen. Its texel with
         // red 180 and alpha 200 gives about 189 over the background's 40, and about 221 when laid
         // over that again.
         s.paint->begin();
         s.paint->drawNode(*s.face);
         s.paint->end();
     },
     true},
    {"a refill with another blend", nullptr,
     [](Salon& s) {
         // The blend is restored before the frame is composed, so only the target's pixels carry
         // the added colours.
         s.face->setBlendFunc(engine::kBlendAdd);
         s.refill();
         s.face->setBlendFunc(engine::kBlendOver);
     },
     true},
    {"a refill then cleared", [](Salon& s) { s.refill(); }, [](Salon& s) { s.paint->clear(1, 1, 1, 1); }, true},
    {"a refill then cleared away over a treatment",
     [](Salon& s) {
         s.refill();
         s.treatment->setVisible(true);
     },
     [](Salon& s) { s.paint->clear(0, 0, 0, 0); }, true},
    {"a refill then a picture beneath redrawn in place, refilled again",
     [](Salon& s) {
         // The picture is itself a render target, 16 x 16 pixels on screen once scaled. Tag 77
         // lets the change step find it again.
         auto pictureTarget = engine::RenderTarget::create(4, 4);
         pictureTarget->clear(0.8f, 0.5f, 0.4f, 1);
         pictureTarget->setPosition(30, 24);
         pictureTarget->setScale(4);
         s.scene->addChild(pictureTarget, 0, 77);
         s.refill();
         s.paint->begin();
         s.paint->drawNode(*s.back);
         s.paint->drawNode(*pictureTarget);
         s.paint->end();
     },
     [](Salon& s) {
         auto* pictureTarget = static_cast<engine::RenderTarget*>(s.scene->getChildByTag(77));
         // The node stays the same while its pixels change, so recognising a repeated refill by
         // its nodes alone would wrongly leave the old colour on screen.
         pictureTarget->clear(0.1f, 0.9f, 0.2f, 1);
         s.paint->begin();
         s.paint->drawNode(*s.back);
         s.paint->drawNode(*pictureTarget);
         s.paint->end();
     },
     true},
};

using RefilledTargetTest = rendertest::RenderTest;

TEST_F(RefilledTargetTest, ARefillOfWhatTheFrameShowsDamagesNothingAndEveryOtherSessionIsRedrawnExactly) {
    for (const Session& session : kSessions) {
        SCOPED_TRACE(session.name);
        Salon salon;
        // Calling an empty std::function throws, and several rows have no preparation.
        if (session.beforeFirstFrame) session.beforeFirstFrame(salon);
        engine::FrameComposer composer(kW, kH);
        composer.compose(*salon.scene);
        // The frame must be still before the change, so that damage found later comes from the
        // change alone.
        ASSERT_TRUE(composer.compose(*salon.scene).empty());
        session.change(salon);
        composer.compose(*salon.scene);
        EXPECT_EQ(!composer.damage().empty(), session.damages);
        EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *salon.scene));
        EXPECT_TRUE(composer.compose(*salon.scene).empty()) << "a still frame after it";
    }
}

TEST_F(RefilledTargetTest, StampsAfterARefillRedrawOnlyAroundThemselves) {
    Salon salon;
    engine::FrameComposer composer(kW, kH);
    composer.compose(*salon.scene);
    salon.refill();
    salon.treatment->setVisible(true);
    composer.compose(*salon.scene);
    ASSERT_TRUE(composer.damage().empty());
    // The first two places lie within the treatment. The third lies over bare background, where
    // the hole shows the same picture again, yet damage is still expected.
    for (engine::Vec2 at : {engine::Vec2(28, 25), engine::Vec2(33, 27), engine::Vec2(10, 40)}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        salon.eraser->setPosition(at);
        salon.stamp();
        composer.compose(*salon.scene);
        const engine::PixelBox d = composer.damageBounds();
        EXPECT_FALSE(d.empty());
        // A 5 x 5 stamp centred on whole coordinates, such as 25.5 to 30.5, touches six pixels
        // each way; the limit of 144 pixels leaves room for a margin but not for the whole target.
        EXPECT_LE((d.right - d.left) * (d.bottom - d.top), 12 * 12) << "only around the stamp";
        EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *salon.scene));
    }
    // A refill after the strokes brings the clean face back over the treatment.
    salon.refill();
    composer.compose(*salon.scene);
    EXPECT_FALSE(composer.damage().empty());
    EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *salon.scene));
}

// Records the scene's quads and draws them twice, once with the help of the composer's frame and
// once from nothing. Both must agree while the target hides the treatment and after a stamp has
// opened it.
TEST_F(RefilledTargetTest, ACaptureOfAFrameShowingARefilledTargetEqualsOneDrawnWhole) {
    Salon salon;
    engine::FrameComposer composer(kW, kH);
    salon.refill();
    salon.treatment->setVisible(true);
    composer.compose(*salon.scene);
    for (bool stamped : {false, true}) {
        SCOPED_TRACE(stamped ? "after a stamp" : "as refilled");
        if (stamped) {
            salon.stamp();
            // The composer's frame has to include the stamp before a capture is drawn from it.
            composer.compose(*salon.scene);
        }
        engine::RecordingCanvas recorder;
        salon.scene->visit(recorder, engine::AffineTransform::identity());
        engine::Image fromFrame(kW, kH);
        ASSERT_TRUE(composer.drawFromFrame(recorder.quads(), fromFrame));
        // The same list drawn quad by quad into a fresh picture.
        engine::Image whole(kW, kH);
        engine::PixmanCanvas canvas(whole);
        recorder.replay(canvas);
        canvas.finish();
        EXPECT_EQ(fromFrame.pixels, whole.pixels);
    }
}

}  // namespace
