// The spa's steps through the toolbar arrows, in both directions: which tools, pads and layers
// each step shows, which arrow refills the painting layer, the prepared flags, and the two ends of
// the step range that leave the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/scene_controller.h"
#include "engine/scene/scene.h"
#include "game/makeup/makeover.h"
#include "game/spa/spa_test_fixture.h"
#include "game/title/main_menu.h"

namespace {

using glowtest::SpaTest;

class SpaStepsTest : public SpaTest {
protected:
    /// The pictures of the tools that show, in tray order.
    std::vector<std::string> shownTools() const {
        std::vector<std::string> out;
        for (auto* tool : {spa_->tweezers, spa_->pimplePin, spa_->steamer, spa_->faceWashBottle, spa_->faceWashBrush,
                           spa_->shampooBottle, spa_->bubbleTool, spa_->shower, spa_->towel})
            if (tool->isVisible()) out.push_back(tool->pictureName());
        return out;
    }
    /// Empties the painting layer, so that a refill afterwards shows as opaque pixels.
    void emptyPaintLayer() { spa_->paintLayer->clear(0, 0, 0, 0); }
    bool refilled() const { return paintAlphaAt({spa_->winSize.width / 2, spa_->winSize.height / 2}) == 255; }
    engine::Layer* runningScreen() const {
        return dynamic_cast<engine::Layer*>(
            engine::SceneController::instance().getRunningScene()->getChildren().front().get());
    }
};

struct StepRow {
    const char* arrow;  ///< "next" or "previous", pressed once to reach the step
    int step;
    std::vector<std::string> tools;
    bool pads;
    bool paintLayer;
    bool shampooLayer;
    bool faceWashLayer;
    bool refilled;
    bool shampooPrepared;
    bool faceWashPrepared;
};

const std::vector<std::string> kShampooTools{"ipad_Shampoo_on.png", "ipad_Bubble.png"};
const std::vector<std::string> kRinseTools{"shower.png", "Tawel_2-ipad.png"};
const std::vector<std::string> kFaceWashTools{"ipad_Face_Wash.png", "ipad_Face_Wash_Brush.png"};
const std::vector<std::string> kSteamTools{"ipad_Steam.png"};
const std::vector<std::string> kPinTools{"ipad_Chipiyo_1.png", "ipad_Pimple_Pin.png"};

// From a fresh spa: next five times, then previous five times, each row one press.
const StepRow kWalk[] = {
    {"next", 1, kRinseTools, false, true, false, false, false, true, false},
    // Entering the face wash refills and shows its layer under the painting layer.
    {"next", 2, kFaceWashTools, true, true, false, true, true, true, false},
    {"next", 3, kRinseTools, false, true, false, true, false, false, true},
    // The steam step hides both layers and the painting layer: the face shows without foam.
    {"next", 4, kSteamTools, false, false, false, false, false, false, true},
    {"next", 5, kPinTools, false, false, false, false, false, false, true},
    {"previous", 4, kSteamTools, false, false, false, false, false, false, true},
    // A refill in step 3 hides both layers and shows neither.
    {"previous", 3, kRinseTools, false, true, false, false, true, false, true},
    {"previous", 2, kFaceWashTools, true, true, false, true, true, false, true},
    // Back into the rinse: no refill, and the face-wash layer stays for the shower to wash off.
    {"previous", 1, kRinseTools, false, true, false, true, false, true, false},
    {"previous", 0, kShampooTools, true, true, true, false, true, true, false},
};

TEST_F(SpaStepsTest, EachArrowShowsItsStepsToolsAndLayersWithTheRefillsAndFlags) {
    game::GameLayer2& spa = showSpa();
    for (const StepRow& row : kWalk) {
        SCOPED_TRACE(std::string(row.arrow) + " to step " + std::to_string(row.step));
        emptyPaintLayer();
        const int clicks = clicksPlayed();
        if (std::string(row.arrow) == "next") {
            next();
        } else {
            previous();
        }
        EXPECT_EQ(clicksPlayed(), clicks + 1);
        ASSERT_EQ(spa.stepIndex, row.step);
        EXPECT_EQ(shownTools(), row.tools);
        EXPECT_EQ(spa.leftEyePad->isVisible(), row.pads);
        EXPECT_EQ(spa.rightEyePad->isVisible(), row.pads);
        EXPECT_EQ(spa.paintLayer->isVisible(), row.paintLayer);
        EXPECT_EQ(spa.shampooLayer->isVisible(), row.shampooLayer);
        EXPECT_EQ(spa.faceWashLayer->isVisible(), row.faceWashLayer);
        EXPECT_EQ(refilled(), row.refilled);
        EXPECT_EQ(spa.shampooPrepared, row.shampooPrepared);
        EXPECT_EQ(spa.faceWashPrepared, row.faceWashPrepared);
    }
    EXPECT_EQ(runningScreen(), &spa);
}

TEST_F(SpaStepsTest, NextAtTheLastStepOpensTheMakeupSceneAndStaysAtStepFive) {
    game::GameLayer2& spa = showSpa();
    next(5);
    emptyPaintLayer();
    spa.onmnunext(nullptr);
    // The handler ran on to its end on the outgoing screen, as for step 5.
    EXPECT_EQ(spa.stepIndex, 5);
    EXPECT_EQ(shownTools(), kPinTools);
    EXPECT_FALSE(spa.paintLayer->isVisible());
    EXPECT_FALSE(refilled());
    runFrames(1);
    EXPECT_NE(dynamic_cast<game::Makeover*>(runningScreen()), nullptr);
}

TEST_F(SpaStepsTest, PreviousAtTheFirstStepOpensTheTitleScreenWithoutARefill) {
    game::GameLayer2& spa = showSpa();
    const auto before = spa.paintLayer->image().pixels;
    spa.onmnuprevious(nullptr);
    EXPECT_EQ(spa.stepIndex, 0);
    EXPECT_EQ(spa.paintLayer->image().pixels, before);
    EXPECT_FALSE(spa.shampooLayer->isVisible());
    EXPECT_EQ(clicksPlayed(), 1);
    runFrames(1);
    EXPECT_NE(dynamic_cast<game::MainMenu*>(runningScreen()), nullptr);
}

// Entering the rinse marks the shampoo as prepared; the way back refills through the arrow, so the
// bubble tool's next pick-up does not refill a second time (what is painted after the arrow stays).
TEST_F(SpaStepsTest, ThePreviousArrowsRefillIsTheOnlyOneOnTheWayBackToTheShampoo) {
    game::GameLayer2& spa = showSpa();
    next();
    previous();
    ASSERT_TRUE(spa.shampooPrepared);
    ASSERT_TRUE(refilled());
    spa.eraserBrush->setPosition(400, 600);
    spa.drawTexture();
    ASSERT_EQ(paintAlphaAt({400, 600}), 0);
    down(spa.bubbleTool->getPosition());
    EXPECT_EQ(spa.activeTool, 14);
    EXPECT_EQ(paintAlphaAt({400, 600}), 0) << "no second refill";

    // The face-wash brush, whose flag the rinse cleared, refills at its first pick-up.
    up(spa.bubbleTool->getPosition());
    next(2);
    spa.drawTexture();  // the eraser still stands where the bubble tool left it
    ASSERT_EQ(paintAlphaAt({400, 600}), 0);
    ASSERT_FALSE(spa.faceWashPrepared);
    down(spa.faceWashBrush->getPosition());
    EXPECT_TRUE(spa.faceWashPrepared);
    EXPECT_EQ(paintAlphaAt({400, 600}), 255);
}

TEST_F(SpaStepsTest, EitherArrowStopsTheWaterDrops) {
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "next" : "previous");
        game::GameLayer2& spa = showSpaOn({768, 1024});
        next(forward ? 1 : 3);
        const engine::Vec2 home = spa.shower->getPosition();
        down(home);
        move({home.x + 100, home.y + 400});
        ASSERT_TRUE(spa.isScheduled("WaterEffect"));
        forward ? next() : previous();
        EXPECT_FALSE(spa.isScheduled("WaterEffect"));
    }
}

TEST_F(SpaStepsTest, PluckedHairsRemovedPimplesAndPadsKeepTheirStateAcrossSteps) {
    game::GameLayer2& spa = showSpa();
    spa.leftEyePad->setPosition(spa.leftPadOnEye);
    spa.extraBrows[3]->setVisible(false);
    spa.pimples[2]->setVisible(false);
    next(5);
    previous(5);
    EXPECT_EQ(spa.leftEyePad->getPosition(), spa.leftPadOnEye);
    EXPECT_EQ(spa.rightEyePad->getPosition(), spa.rightPadHome);
    EXPECT_FALSE(spa.extraBrows[3]->isVisible());
    EXPECT_FALSE(spa.pimples[2]->isVisible());
    EXPECT_TRUE(spa.pimples[3]->isVisible());
}

}  // namespace
