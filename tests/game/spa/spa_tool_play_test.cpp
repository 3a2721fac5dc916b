// The spa's tool play: each tool's pick-up, drag and put-back; the eraser after each put-back;
// the bottles' hint; the steamer, the pin, the tweezers and the shower at work on the face; the
// eye pads; and a second finger taking the tool in hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "game/spa/spa_test_fixture.h"

namespace {

using glowtest::SpaTest;

class SpaToolPlayTest : public SpaTest {
protected:
    std::vector<std::string> loopingEffects() {
        std::vector<std::string> out;
        for (const auto& e : recorder().activeEffects())
            if (e.loop) out.push_back(e.file);
        return out;
    }
    /// Falling hair copies: z-order 0 sprites showing a stray-hair picture.
    int fallingHairs() const {
        int n = 0;
        for (engine::Node* node : childrenAt(0)) n += node->pictureName().rfind("ipad_L_MO_Ex_Brow_", 0) == 0 ? 1 : 0;
        return n;
    }
};

struct ToolCase {
    const char* name;
    int step;
    engine::Sprite* game::GameLayer2::*tool;
    int activeTool;
    const char* sound;  ///< looping while held; null for none
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

const ToolCase kTools[] = {
    {"BubbleTool", 0, &game::GameLayer2::bubbleTool, 14, "Mask.mp3"},
    {"Shower", 1, &game::GameLayer2::shower, 15, "Water_1.mp3"},
    {"Towel", 1, &game::GameLayer2::towel, 16, nullptr},
    {"FaceWashBrush", 2, &game::GameLayer2::faceWashBrush, 12, "Mask.mp3"},
    {"ShowerAgain", 3, &game::GameLayer2::shower, 15, "Water_1.mp3"},
    {"Steamer", 4, &game::GameLayer2::steamer, 9, "HairDryer.mp3"},
    {"Tweezers", 5, &game::GameLayer2::tweezers, 5, nullptr},
    {"PimplePin", 5, &game::GameLayer2::pimplePin, 6, nullptr},
};

class SpaToolCase : public SpaToolPlayTest, public testing::WithParamInterface<ToolCase> {};

TEST_P(SpaToolCase, PickedUpDraggedAndPutBack) {
    const ToolCase& c = GetParam();
    game::GameLayer2& spa = showSpa();
    next(c.step);
    engine::Sprite* tool = spa.*c.tool;
    const engine::Vec2 home = tool->getPosition();

    down(home);
    EXPECT_EQ(spa.activeTool, c.activeTool);
    EXPECT_EQ(spa.toolHome, home);
    EXPECT_EQ(loopingEffects(), c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});

    const engine::Vec2 over{600, 900};  // above the face's upper right: no hair or pimple there
    move(over);
    EXPECT_EQ(tool->getPosition(), over);
    queue(engine::TouchPhase::Ended, over);
    runFrames(1);
    EXPECT_EQ(spa.activeTool, c.activeTool) << "the put-back waits for the next frame";
    runFrames(1);
    EXPECT_EQ(spa.activeTool, 0);
    EXPECT_EQ(tool->getPosition(), home);
    runFrames(1);
    EXPECT_TRUE(loopingEffects().empty()) << "every tool's sound ends with its put-back";
}

INSTANTIATE_TEST_SUITE_P(Tools, SpaToolCase, testing::ValuesIn(kTools),
                         [](const testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

TEST_F(SpaToolPlayTest, ACancelledTouchPutsTheToolBackLikeALiftedOne) {
    game::GameLayer2& spa = showSpa();
    next(4);
    const engine::Vec2 home = spa.steamer->getPosition();
    down(home);
    move({400, 600});
    queue(engine::TouchPhase::Cancelled, {400, 600});
    runFrames(2);
    EXPECT_EQ(spa.activeTool, 0);
    EXPECT_EQ(spa.steamer->getPosition(), home);
    runFrames(1);
    EXPECT_TRUE(loopingEffects().empty());
}

TEST_F(SpaToolPlayTest, ToolsOfOtherStepsAndTheBottlesAreNeverPickedUp) {
    game::GameLayer2& spa = showSpa();
    down(spa.steamer->getPosition());  // hidden in step 0
    up(spa.steamer->getPosition());
    EXPECT_EQ(spa.activeTool, 0);
    down(spa.shampooBottle->getPosition());
    EXPECT_EQ(spa.activeTool, 0);
    up(spa.shampooBottle->getPosition());
    EXPECT_TRUE(loopingEffects().empty());
}

TEST_F(SpaToolPlayTest, BottleTapBouncesItsToolTwiceByTwentyWindowUnits) {
    startEngine({1536, 2048});
    game::GameLayer2& spa = showSpa();
    const engine::Vec2 home = spa.bubbleTool->getPosition();
    down(spa.shampooBottle->getPosition());
    up(spa.shampooBottle->getPosition());
    EXPECT_EQ(spa.bubbleTool->numberOfRunningActions(), 1u);
    runSeconds(0.2 - 2 * glowtest::kFrame);  // actions step from the frame after the tap's first
    EXPECT_NEAR(spa.bubbleTool->getPositionY(), home.y + 20, 1e-3f);
    runSeconds(0.2);
    EXPECT_NEAR(spa.bubbleTool->getPositionY(), home.y, 1e-3f);
    runSeconds(0.2);
    EXPECT_NEAR(spa.bubbleTool->getPositionY(), home.y + 20, 1e-3f) << "the bounce runs twice";
    runSeconds(0.3);
    EXPECT_EQ(spa.bubbleTool->getPosition(), home);
    EXPECT_EQ(spa.bubbleTool->numberOfRunningActions(), 0u);

    // Each tap starts another bounce, whether or not one runs.
    for (int i = 0; i < 3; ++i) {
        queueTapAt(view(spa.shampooBottle->getPosition()));
        runFrames(1);
    }
    EXPECT_EQ(spa.bubbleTool->numberOfRunningActions(), 3u);

    next(2);
    down(spa.faceWashBottle->getPosition());
    EXPECT_EQ(spa.faceWashBrush->numberOfRunningActions(), 1u);
    EXPECT_EQ(spa.activeTool, 0);
}

// The bubble tool goes back to its tray place, wherever it was picked up (here mid-bounce).
TEST_F(SpaToolPlayTest, BubbleToolReturnsToItsTrayPlaceNotWhereItWasPickedUp) {
    game::GameLayer2& spa = showSpa();
    const engine::Vec2 trayPlace = spa.bubbleTool->getPosition();
    down(spa.shampooBottle->getPosition());
    up(spa.shampooBottle->getPosition());
    runSeconds(0.1);
    const engine::Vec2 picked = spa.bubbleTool->getPosition();
    ASSERT_GT(picked.y, trayPlace.y + 1);
    down(picked);
    ASSERT_EQ(spa.activeTool, 14);
    EXPECT_EQ(spa.toolHome, picked);
    runSeconds(1.0);  // the bounce ends while the tool is in hand
    move({400, 500});
    up({400, 500});
    EXPECT_EQ(spa.bubbleTool->getPosition(), trayPlace);
}

// On a 1536 x 2048 window (minScale 2) so that each scale factor shows.
TEST_F(SpaToolPlayTest, TheEraserFollowsEachPaintingToolAndIsLeftWhereEachPutBackSays) {
    startEngine({1536, 2048});
    game::GameLayer2& spa = showSpa();
    const engine::Vec2 p{700, 1000};

    down(spa.bubbleTool->getPosition());
    move(p);
    EXPECT_EQ(spa.eraserBrush->getPosition(), p);
    EXPECT_FLOAT_EQ(spa.eraserBrush->getScaleX(), 2.0f);
    up(p);
    EXPECT_EQ(spa.eraserBrush->getPosition(), p) << "the bubble tool leaves the eraser where it stamped";
    EXPECT_FLOAT_EQ(spa.eraserBrush->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(spa.eraserBrush->getScaleY(), 1.0f);

    next(2);
    down(spa.faceWashBrush->getPosition());
    move(p);
    EXPECT_EQ(spa.eraserBrush->getPosition(), engine::Vec2(700 - 240, 1000 + 40));
    EXPECT_FLOAT_EQ(spa.eraserBrush->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(spa.eraserBrush->getScaleY(), 1.5f);
    up(p);
    EXPECT_EQ(spa.eraserBrush->getPosition(), game::GameLayer2::kEraserParking);
    EXPECT_FLOAT_EQ(spa.eraserBrush->getScaleX(), 1.0f);

    // The pin parks the eraser too, though it never moved it.
    next(3);
    spa.eraserBrush->setPosition(p);
    spa.eraserBrush->setScale(3.0f);
    down(spa.pimplePin->getPosition());
    up(spa.pimplePin->getPosition());
    EXPECT_EQ(spa.eraserBrush->getPosition(), game::GameLayer2::kEraserParking);
    EXPECT_FLOAT_EQ(spa.eraserBrush->getScaleX(), 1.0f);
}

TEST_F(SpaToolPlayTest, APimpleSteamedThenPinned) {
    game::GameLayer2& spa = showSpa();
    next(4);
    engine::Sprite* target = spa.pimples[3];  // (439, 494)
    const engine::Vec2 at = target->getPosition();
    const float steamerHeight = spa.steamer->boundingBox().size.height;

    // The steamer's mouth is the band along its top edge: bring that edge to the pimple.
    down(spa.steamer->getPosition());
    move({at.x, at.y - steamerHeight / 2});
    EXPECT_EQ(target->pictureName(), "ipad-Dot@2x.png");
    EXPECT_TRUE(target->isVisible()) << "steam does not remove a pimple";
    for (int i : {0, 1, 2, 6, 7}) EXPECT_EQ(spa.pimples[i]->pictureName(), "ipad_L_MO_Mask_5.png") << i;
    move({at.x + 1, at.y - steamerHeight / 2});
    EXPECT_EQ(target->pictureName(), "ipad-Dot@2x.png");
    up({at.x + 1, at.y - steamerHeight / 2});

    // The pin's tip is a small square at its upper-left corner.
    next();
    const engine::Size pin = spa.pimplePin->boundingBox().size;
    auto tipOver = [&](engine::Vec2 pimple) {
        return engine::Vec2{pimple.x - 7.5f + pin.width / 2, pimple.y + 2.5f - pin.height / 2};
    };
    down(spa.pimplePin->getPosition());
    move(tipOver(at));
    EXPECT_FALSE(target->isVisible());
    // An unsteamed pimple goes as well.
    move(tipOver(spa.pimples[0]->getPosition()));
    EXPECT_FALSE(spa.pimples[0]->isVisible());
    EXPECT_TRUE(spa.pimples[1]->isVisible());
    up(tipOver(spa.pimples[0]->getPosition()));
    // A pin resting on the pimple's picture but not with its tip removes nothing.
    down(spa.pimplePin->getPosition());
    move({spa.pimples[1]->getPositionX() - pin.width / 2 + 20, spa.pimples[1]->getPositionY()});
    EXPECT_TRUE(spa.pimples[1]->isVisible());
}

TEST_F(SpaToolPlayTest, AStrayHairIsPluckedOnceAndFallsOnce) {
    game::GameLayer2& spa = showSpa();
    next(5);
    engine::Sprite* hair = spa.extraBrows[9];  // hair 10, drawn at half size
    down(spa.tweezers->getPosition());
    move(hair->getPosition());
    const engine::Rect grip = spa.tweezers->boundingBox();
    int plucked = 0;
    for (engine::Sprite* h : spa.extraBrows) {
        EXPECT_EQ(!h->isVisible(), h->boundingBox().intersects(grip)) << h->pictureName();
        plucked += h->isVisible() ? 0 : 1;
    }
    ASSERT_GT(plucked, 0);
    ASSERT_LT(plucked, 16);
    EXPECT_FALSE(hair->isVisible());
    EXPECT_EQ(fallingHairs(), plucked);
    for (engine::Node* copy : childrenAt(0)) {
        if (copy->pictureName() == "ipad_L_MO_Ex_Brow_10.png") {
            EXPECT_FLOAT_EQ(copy->getScaleX(), 1.0f) << "the copy of hair 10 falls at full size";
        }
    }

    // Over the same hairs again: nothing more falls.
    move({hair->getPositionX() + 1, hair->getPositionY()});
    EXPECT_EQ(fallingHairs(), plucked);
    runSeconds(0.5);
    EXPECT_EQ(fallingHairs(), plucked) << "the copies fall for a second";
    runSeconds(0.6);
    EXPECT_EQ(fallingHairs(), 0);
    move(hair->getPosition());
    EXPECT_EQ(fallingHairs(), 0);
    up(hair->getPosition());
    EXPECT_FALSE(hair->isVisible());
}

TEST_F(SpaToolPlayTest, AFallingHairDropsFiftyUnitsTurningSixtyDegreesAndFades) {
    startEngine({640, 1136});
    deviceCheck = game::kTallPhoneProfile;
    game::GameLayer2& spa = showSpa();
    next(5);
    engine::Sprite* hair = spa.extraBrows[0];
    const engine::Vec2 at = hair->getPosition();
    spa.tweezers->setPosition(at);
    down(spa.tweezers->getPosition());
    move(at);
    engine::Node* copy = nullptr;
    for (engine::Node* node : childrenAt(0))
        if (node->pictureName() == hair->pictureName()) copy = node;
    ASSERT_NE(copy, nullptr);
    // Actions step from the frame after the one that made them: one frame before the end.
    runSeconds(1.0 - glowtest::kFrame);
    const float s = 640.0f / 768.0f, t = 59.0f / 60.0f;
    EXPECT_NEAR(copy->getPositionY(), at.y - 50 * s * t, 1e-3f);
    EXPECT_NEAR(copy->getRotation(), 60.0f * t, 1e-3f);
    EXPECT_FLOAT_EQ(copy->getScaleX(), s);
    EXPECT_LT(copy->getOpacity(), 10);
}

TEST_F(SpaToolPlayTest, TheEyePadsToggleOntoTheEyesAndBackOnEachTap) {
    game::GameLayer2& spa = showSpa();
    const engine::Vec2 rest = spa.leftPadHome;
    down(rest);
    up(rest);
    EXPECT_EQ(spa.leftEyePad->getPosition(), spa.leftPadOnEye);
    EXPECT_EQ(spa.rightEyePad->getPosition(), spa.rightPadHome);
    down(spa.leftPadOnEye);
    up(spa.leftPadOnEye);
    EXPECT_EQ(spa.leftEyePad->getPosition(), rest);

    // With a tool in hand, a second finger on a pad still toggles it.
    down(spa.bubbleTool->getPosition(), 0);
    down(spa.rightPadHome, 1);
    EXPECT_EQ(spa.rightEyePad->getPosition(), spa.rightPadOnEye);

    // A pad off both of its places stays put; hidden pads are not touched.
    spa.leftEyePad->setPosition(rest.x, rest.y + 3);
    down({rest.x, rest.y + 3}, 2);
    EXPECT_EQ(spa.leftEyePad->getPosition(), engine::Vec2(rest.x, rest.y + 3));
    next();
    down(spa.rightPadOnEye, 3);
    EXPECT_EQ(spa.rightEyePad->getPosition(), spa.rightPadOnEye);
}

TEST_F(SpaToolPlayTest, ASecondFingerOnTheOtherToolTakesItInHand) {
    game::GameLayer2& spa = showSpa();
    next(5);
    const engine::Vec2 pinHome = spa.pimplePin->getPosition();
    down(spa.tweezers->getPosition(), 0);
    move({650, 800}, 0);
    down(pinHome, 1);
    EXPECT_EQ(spa.activeTool, 6);
    EXPECT_EQ(spa.toolHome, pinHome);
    // Whichever finger moves now drags the pin; the tweezers stay where they were dragged.
    move({100, 850}, 0);
    EXPECT_EQ(spa.pimplePin->getPosition(), engine::Vec2(100, 850));
    EXPECT_EQ(spa.tweezers->getPosition(), engine::Vec2(650, 800));
    up({100, 850}, 0);
    EXPECT_EQ(spa.pimplePin->getPosition(), pinHome);
    EXPECT_EQ(spa.tweezers->getPosition(), engine::Vec2(650, 800));
    EXPECT_EQ(spa.activeTool, 0);
}

TEST_F(SpaToolPlayTest, OnlyTheFirstTouchOfAnEventCounts) {
    game::GameLayer2& spa = showSpa();
    next(5);
    down(spa.tweezers->getPosition(), 0);
    auto& touches = engine::SceneController::instance().getTouchDispatcher();
    touches.queueEvent({engine::TouchPhase::Moved,
                        {engine::Touch(1, view({120, 870})), engine::Touch(0, view({650, 800}))}});
    runFrames(1);
    EXPECT_EQ(spa.tweezers->getPosition(), engine::Vec2(120, 870));
}

// From full opacity a layer under the spray fades by 10 a check and goes on the 25th (255 - 250).
TEST_F(SpaToolPlayTest, TheShowerWashesALayerOffInTwentyFiveChecksWithAStarBurst) {
    game::GameLayer2& spa = showSpa();
    down(spa.bubbleTool->getPosition());
    up(spa.bubbleTool->getPosition());
    ASSERT_TRUE(spa.shampooLayer->isVisible());
    next();
    ASSERT_TRUE(spa.shampooLayer->isVisible()) << "the rinse step keeps the painted layer";
    ASSERT_TRUE(spa.shampooPrepared);

    down(spa.shower->getPosition());
    move(spa.shampooLayer->getPosition());
    std::vector<int> seen;
    int frames = 0;
    while (spa.shampooLayer->isVisible() && frames < 600) {
        const int before = spa.shampooLayer->getOpacity();
        runFrames(1);
        ++frames;
        if (spa.shampooLayer->getOpacity() != before || !spa.shampooLayer->isVisible())
            seen.push_back(spa.shampooLayer->isVisible() ? spa.shampooLayer->getOpacity() : -1);
    }
    std::vector<int> expected;
    for (int o = 245; o >= 15; o -= 10) expected.push_back(o);
    expected.push_back(-1);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(spa.shampooLayer->getOpacity(), 255);
    EXPECT_FALSE(spa.shampooPrepared);
    EXPECT_EQ(childrenAt(110).size(), 14u) << "the star burst";
    EXPECT_NEAR(frames / 60.0, 2.5, 0.1 + 1e-9);

    // The face-wash layer was hidden all along: it was not touched.
    EXPECT_EQ(spa.faceWashLayer->getOpacity(), 255);
    EXPECT_FALSE(spa.faceWashPrepared);
}

TEST_F(SpaToolPlayTest, TheSprayWashesOnlyWhereItsSpotTouchesALayer) {
    game::GameLayer2& spa = showSpa();
    down(spa.bubbleTool->getPosition());
    up(spa.bubbleTool->getPosition());
    next();
    down(spa.shower->getPosition());
    // Far left of the face: the spot (upper right of the shower's box) misses the layer's box.
    const engine::Rect layer = spa.shampooLayer->boundingBox();
    const engine::Size shower = spa.shower->boundingBox().size;
    move({layer.minX() - shower.width / 2 - 1, layer.midY()});
    runSeconds(1.0);
    EXPECT_EQ(spa.shampooLayer->getOpacity(), 255);
    // The spot's left edge 50 units inside the box's right edge: just touching the layer's left edge.
    move({layer.minX() + 50 - shower.width / 2, layer.midY()});
    runSeconds(0.35);
    EXPECT_LT(spa.shampooLayer->getOpacity(), 255);
    // Put back: no more washing once TouchEnd has run.
    up({layer.minX() + 50 - shower.width / 2, layer.midY()});
    const int opacity = spa.shampooLayer->getOpacity();
    runSeconds(0.5);
    EXPECT_EQ(spa.shampooLayer->getOpacity(), opacity);
}

}  // namespace
