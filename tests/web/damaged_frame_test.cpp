// The browser's kept frame: a page that copies only the box it is given after
// each frame shows what a full redraw would, through moves, a scene that goes
// and comes back and a canvas that lost its pixels; a frame in which nothing
// moved gives nothing to copy, a small move a small box.
#include "platform/web/damaged_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/render/compositor.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using rendertest::solidTexture;
using rendertest::spriteAt;

// A quarter of this frame, 80 * 60 / 4 = 1200 pixels, is the limit for a partial put below; the 6
// by 6 dot covers only 36.
constexpr int kW = 80, kH = 60;

// The opaque back, one frame in size, lies under the dot (-1 against 1), so the place the dot
// leaves must be drawn again from what is behind it.
struct Stage {
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    std::shared_ptr<engine::Sprite> back =
        spriteAt(solidTexture(kW, kH, {30, 60, 90, 255}, "back"), kW / 2.0f, kH / 2.0f);
    std::shared_ptr<engine::Sprite> dot = spriteAt(solidTexture(6, 6, {250, 200, 0, 255}, "dot"), 20, 20);
    Stage() {
        scene->addChild(back, -1);
        scene->addChild(dot, 1);
    }
};

/// The page's canvas: it keeps its pixels and copies in only the box it is
/// handed.
struct Canvas {
    // Starts all zero, that is transparent, so it differs even from the opaque black frame until a
    // first put.
    engine::Image pixels{kW, kH};
    engine::PixelBox lastPut;
    int puts = 0;

    // Taking the box also uses it up: a second take with no change between finds it empty and
    // counts no put. Right and bottom lie just outside the box, so one from left 17 to right 27
    // copies 10 pixels, 40 bytes, from byte 68 of each row.
    void takeFrom(platform::DamagedFrame& frame) {
        lastPut = frame.takeChanged();
        if (lastPut.empty()) return;
        ++puts;
        for (int y = lastPut.top; y < lastPut.bottom; ++y)
            std::memcpy(pixels.row(y) + lastPut.left * 4, frame.pixels().row(y) + lastPut.left * 4,
                        static_cast<std::size_t>(lastPut.right - lastPut.left) * 4);
    }
};

engine::Image fullRedraw(const engine::Node* scene) {
    engine::Image full(kW, kH);
    if (scene) {
        engine::drawScene(*scene, full);
    } else {
        // A new image is all zero, so setting every fourth byte, the alpha, gives the opaque black
        // a frame must show without a scene.
        for (std::size_t i = 3; i < full.pixels.size(); i += 4) full.pixels[i] = 255;
    }
    return full;
}

using DamagedFrameTest = rendertest::RenderTest;

TEST_F(DamagedFrameTest, AStillFrameGivesNothingToPutAndTheFirstOneAllOfIt) {
    Stage stage;
    platform::DamagedFrame frame(kW, kH);
    Canvas canvas;
    frame.compose(stage.scene.get());
    canvas.takeFrom(frame);
    EXPECT_EQ(area(canvas.lastPut), kW * kH);
    for (int i = 0; i < 60; ++i) {
        frame.compose(stage.scene.get());
        canvas.takeFrom(frame);
    }
    EXPECT_EQ(canvas.puts, 1) << "a frame in which nothing moved was put";
}

// The steps run in order on one stage, frame and canvas, so each starts from what the last one
// left. The flag goes by reference to let a step take the scene away until a later one brings it
// back.
struct Step {
    const char* name;
    std::function<void(Stage&, platform::DamagedFrame&, bool& sceneRunning)> apply;
    /// Whether what is put must be smaller than the whole frame.
    bool partial;
};

const Step kSteps[] = {
    {"moved", [](Stage& s, platform::DamagedFrame&, bool&) { s.dot->setPosition(24, 22); }, true},
    {"moved twice before a put",
     [](Stage& s, platform::DamagedFrame& f, bool&) {
         s.dot->setPosition(30, 26);
         // This frame is composed but not taken, so the next box must hold both moves: from (24,
         // 22) to (36, 30) the dot sweeps 18 by 14 pixels. A box for the last move alone would
         // leave the old dot on the canvas.
         f.compose(s.scene.get());
         s.dot->setPosition(36, 30);
     },
     true},
    {"faded", [](Stage& s, platform::DamagedFrame&, bool&) { s.dot->setOpacity(90); }, true},
    {"no scene", [](Stage&, platform::DamagedFrame&, bool& running) { running = false; }, false},
    {"scene back", [](Stage&, platform::DamagedFrame&, bool& running) { running = true; }, false},
    {"canvas lost", [](Stage&, platform::DamagedFrame& f, bool&) { f.invalidate(); }, false},
    {"hidden", [](Stage& s, platform::DamagedFrame&, bool&) { s.dot->setVisible(false); }, true},
};

TEST_F(DamagedFrameTest, ACanvasGivenOnlyTheChangedBoxShowsWhatAFullRedrawWould) {
    Stage stage;
    platform::DamagedFrame frame(kW, kH);
    Canvas canvas;
    bool running = true;
    frame.compose(stage.scene.get());
    canvas.takeFrom(frame);
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        step.apply(stage, frame, running);
        const engine::Node* scene = running ? stage.scene.get() : nullptr;
        frame.compose(scene);
        const int putsBefore = canvas.puts;
        canvas.takeFrom(frame);
        EXPECT_EQ(canvas.puts, putsBefore + 1) << "the change was not put";
        if (step.partial) {
            EXPECT_LT(area(canvas.lastPut), kW * kH / 4) << "more than the change was put";
        } else {
            EXPECT_EQ(area(canvas.lastPut), kW * kH);
        }
        // Compares every byte, so a box that was too small shows up as stale pixels from an
        // earlier step.
        EXPECT_TRUE(canvas.pixels.pixels == fullRedraw(scene).pixels) << "the canvas differs from a full redraw";
        // And then still again.
        frame.compose(scene);
        canvas.takeFrom(frame);
        EXPECT_EQ(canvas.puts, putsBefore + 1) << "a still frame after the change was put";
    }
}

TEST_F(DamagedFrameTest, WithNoSceneTheBlackFrameIsPutOnce) {
    platform::DamagedFrame frame(kW, kH);
    Canvas canvas;
    for (int i = 0; i < 5; ++i) {
        frame.compose(nullptr);
        canvas.takeFrom(frame);
    }
    EXPECT_EQ(canvas.puts, 1);
    EXPECT_TRUE(canvas.pixels.pixels == fullRedraw(nullptr).pixels) << "the canvas is not black";
}

}  // namespace
