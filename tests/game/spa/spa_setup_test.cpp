// The spa screen as it is built: the factory, the layout of the face, tray and painting layer on a
// tablet, the tall phone and the landscape tall phone, the drawing order, the state after set-up,
// the touch log and the dump fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/blend.h"
#include "engine/scene/field_report.h"
#include "engine/scene/menu.h"
#include "game/spa/spa_test_fixture.h"
#include "tests/support/failing_layer_inits.h"

namespace {

using glowtest::SpaTest;

// The null assertion leaves just this helper, not the calling test, so a missing node fails under
// its `what` label and the caller goes on. The tolerance of 1e-3 absorbs float rounding between
// the expected product and the position the screen worked out.
void expectAt(const engine::Node* node, engine::Vec2 at, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_NEAR(node->getPositionX(), at.x, 1e-3f) << what;
    EXPECT_NEAR(node->getPositionY(), at.y, 1e-3f) << what;
}

// Reads the node without a null check, so pass one that is known to exist. EXPECT_FLOAT_EQ allows
// a few units in the last place, which suits scales that come from a division such as 640 / 768.
void expectScale(const engine::Node* node, float sx, float sy, const char* what) {
    EXPECT_FLOAT_EQ(node->getScaleX(), sx) << what;
    EXPECT_FLOAT_EQ(node->getScaleY(), sy) << what;
}

class SpaSetupTest : public SpaTest {};

TEST_F(SpaSetupTest, FactoryYieldsNothingWhenTheLayerCannotInitialise) {
    // Arms a single failure: the first create uses it up and returns null, and the second has to
    // succeed, which shows that a failed attempt does not spoil the next one.
    testsupport::failNextLayerInits(1);
    EXPECT_EQ(game::GameLayer2::create(), nullptr);
    auto screen = game::GameLayer2::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->screenName(), "GameLayer2");
}

// One window size with what cannot be worked out from it by a single rule: the background picture,
// its place and scale, and the y factor for the tray. The test derives the other positions from
// `w` and `h`.
struct LayoutCase {
    const char* name;
    float w, h;
    const char* background;
    engine::Vec2 backgroundAt;
    float backgroundScaleX, backgroundScaleY;
    float positionY;  ///< GetPosition's y factor on this window
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// otherwise a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const LayoutCase kLayouts[] = {
    {"Tablet", 768, 1024, "ipad_BG_7.jpg", {384, 512}, 1, 1, 1},
    // The exact 640 x 1136 window has its own picture, centred and scaled uniformly.
    {"TallPhone", 640, 1136, "iphone_5_BG_1.jpg", {320, 568}, 640.0f / 768, 640.0f / 768, 0.9375f},
    // Also the tall-phone profile, but not that window: the tablet picture, stretched by axis and
    // placed through the spa's own GetPosition (its tall-phone y factor 0.9375).
    {"LandscapeTallPhone", 1136, 640, "ipad_BG_7.jpg", {568, 480}, 1136.0f / 768, 640.0f / 1024, 0.9375f},
};

class SpaLayout : public SpaTest, public testing::WithParamInterface<LayoutCase> {};

// Recomputes each expected place from the window size under three rules: the face by the smaller
// scale, the tray by `xs` and `positionY`, the toolbar by `xs` and `ys`. On the tablet all these
// factors are 1, so only the other two windows can tell a mix-up of the rules apart.
TEST_P(SpaLayout, FaceTrayToolsAndPaintingLayerStandWhereTheDesignPutsThem) {
    const LayoutCase& c = GetParam();
    game::GameLayer2& spa = showSpaOn({c.w, c.h});
    // For 640 x 1136 this gives xs 0.8333, ys 1.1094 and s 0.8333; for 1136 x 640 it gives xs
    // 1.4792, ys 0.625 and s 0.625. The limiting axis thus differs between the two phone cases.
    const float xs = c.w / 768, ys = c.h / 1024, s = std::min(xs, ys);
    EXPECT_EQ(spa.winSize, engine::Size(c.w, c.h));
    EXPECT_FLOAT_EQ(spa.xScale, xs);
    EXPECT_FLOAT_EQ(spa.yScale, ys);
    EXPECT_FLOAT_EQ(spa.minScale, s);
    EXPECT_FLOAT_EQ(spa.avgScale, (xs + ys) / 2);

    EXPECT_EQ(spa.background->pictureName(), c.background);
    expectAt(spa.background, c.backgroundAt, "background");
    expectScale(spa.background, c.backgroundScaleX, c.backgroundScaleY, "background");

    // The face: design points scaled uniformly by minScale, on every profile.
    auto min = [s](float x, float y) { return engine::Vec2{x * s, y * s}; };
    // The scaled point gets no centring offset: on the 1136 x 640 window the body is expected at
    // (240.3, 245.6), well left of the middle.
    expectAt(spa.body, min(384.5f, 393), "body");
    expectAt(spa.eyes, min(381, 543), "eyes");
    expectAt(spa.brows, min(384.5f, 606), "brows");
    expectAt(spa.lips, min(381.5f, 396.5f), "lips");
    expectAt(spa.headTowel, min(359, 624), "head towel");
    expectAt(spa.shampooLayer, min(381, 512), "shampoo layer");
    expectAt(spa.faceWashLayer, min(381, 512), "face-wash layer");
    expectAt(spa.leftEyePad, min(680, 540), "left pad");
    expectAt(spa.rightEyePad, min(680, 371), "right pad");
    EXPECT_EQ(spa.leftPadHome, spa.leftEyePad->getPosition());
    EXPECT_EQ(spa.rightPadHome, spa.rightEyePad->getPosition());
    EXPECT_EQ(spa.leftPadOnEye, min(305, 537));
    EXPECT_EQ(spa.rightPadOnEye, min(463, 537));
    // Multiplies in double and narrows once at the end, so 0.9 is not rounded to float first. With
    // s = 0.625 the pads are expected at 0.5625.
    const float padScale = static_cast<float>(static_cast<double>(s) * 0.9);
    expectScale(spa.leftEyePad, padScale, padScale, "left pad");
    expectScale(spa.body, s, s, "body");

    // Asserted rather than expected, because the lines below index up to 15 and would read past
    // the end of a shorter list. Hair n stands at index n - 1.
    ASSERT_EQ(spa.extraBrows.size(), 16u);
    expectAt(spa.extraBrows[0], min(271, 606), "hair 1");
    expectAt(spa.extraBrows[9], min(442, 596), "hair 10");
    expectAt(spa.extraBrows[15], min(492, 610), "hair 16");
    // The fourteenth hair starts the pictures over at number 1, as there are 13 pictures for 16
    // hairs.
    EXPECT_EQ(spa.extraBrows[13]->pictureName(), "ipad_L_MO_Ex_Brow_1.png");
    expectScale(spa.extraBrows[9], s * 0.5f, s * 0.5f, "hair 10 at half size");
    expectScale(spa.extraBrows[8], s, s, "hair 9");
    ASSERT_EQ(spa.pimples.size(), 8u);
    expectAt(spa.pimples[0], min(383, 702), "pimple 1");
    expectAt(spa.pimples[7], min(278, 447), "pimple 8");

    // Tray and tools: each axis scaled separately (GetPosition).
    auto pos = [&](float x, float y) { return engine::Vec2{x * xs, y * c.positionY}; };
    // Position and scale use different y factors on the tall phone: the tray stands at (320,
    // 63.75), from 68 * 0.9375, yet is stretched vertically by 1.1094.
    expectAt(spa.trayBackdrop, pos(384, 68), "tray");
    expectScale(spa.trayBackdrop, xs, ys, "tray");
    expectAt(spa.tweezers, pos(525, 90), "tweezers");
    expectAt(spa.pimplePin, pos(210, 100), "pimple pin");
    expectAt(spa.steamer, pos(384, 120), "steamer");
    expectAt(spa.faceWashBottle, pos(210, 155), "face-wash bottle");
    expectAt(spa.faceWashBrush, pos(525, 85), "face-wash brush");
    expectAt(spa.shampooBottle, pos(210, 145), "shampoo bottle");
    expectAt(spa.bubbleTool, pos(525, 85), "bubble tool");
    expectAt(spa.shower, pos(210, 120), "shower");
    expectAt(spa.towel, pos(525, 95), "towel");
    expectScale(spa.towel, s, s, "towel");
    EXPECT_TRUE(spa.shower->isFlipX());
    EXPECT_FALSE(spa.towel->isFlipX());

    // The eraser waits far off-screen; the painting layer covers the window pixel for pixel.
    expectAt(spa.eraserBrush, {100000, 100000}, "eraser");
    expectScale(spa.eraserBrush, s, s, "eraser");
    EXPECT_EQ(spa.eraserBrush->getBlendFunc(), engine::kBlendOutReverse);
    EXPECT_EQ(spa.eraserBrush->getLocalZOrder(), -1);
    EXPECT_EQ(spa.paintLayer->pixelWidth(), static_cast<int>(c.w));
    EXPECT_EQ(spa.paintLayer->pixelHeight(), static_cast<int>(c.h));
    expectAt(spa.paintLayer, {c.w / 2, c.h / 2}, "painting layer");

    // The toolbar hugs the top edge: (x * xScale, y * yScale) on every profile.
    expectAt(spa.toolbar.drawerButton, {60 * xs, 884 * ys}, "drawer button");
    // Uses `ys`, not `positionY`: on the 640 x 1136 window the arrow's y is 884 * 1.109375 =
    // 980.69, where the tray's factor would put it at 828.75.
    expectAt(spa.toolbar.nextArrow, {710 * xs, 884 * ys}, "next arrow");
}

// The generator turns `name` into part of the test's name, so each entry needs a unique one made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Windows, SpaLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Compares the child list, in its stored order, with the expected pictures by name. A node without
// a picture reports an empty string, which here stands for both the painting layer and the toolbar
// menu.
TEST_F(SpaSetupTest, DrawingOrderBackToFront) {
    game::GameLayer2& spa = showSpa();
    std::vector<std::string> pictures;
    std::vector<int> zOrders;
    for (const auto& child : spa.getChildren()) {
        pictures.push_back(child->pictureName());
        zOrders.push_back(child->getLocalZOrder());
    }
    std::vector<std::string> expected = {"hide_dot_large.png", "ipad_BG_7.jpg", "ipad_L_MO_Body2.png",
                                         "ipad_L_MO_Mask_2.png", "ipad_L_MO_Mask_1.png", "",  // the painting layer
                                         "ipad_L_MO_Eye_1.png", "ipad_L_MO_Brow_1.png", "ipad_L_MO_Lip_1.png",
                                         "ipad_L_MO_Tawel.png"};
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 3})
        expected.push_back("ipad_L_MO_Ex_Brow_" + std::to_string(n) + ".png");
    // The eight pimples share one picture, so this list checks their number and their place in the
    // order, but not which pimple comes first.
    for (int i = 0; i < 8; ++i) expected.push_back("ipad_L_MO_Mask_5.png");
    expected.insert(expected.end(), {"ipad_L_MO_Mask_7.png", "ipad_L_MO_Mask_7.png", "Ipad_Bottem_Slider.png",
                                     "ipad_Chipiyo_1.png", "ipad_Pimple_Pin.png", "ipad_Steam.png", "ipad_Face_Wash.png",
                                     "ipad_Face_Wash_Brush.png", "ipad_Shampoo_on.png", "ipad_Bubble.png", "shower.png",
                                     "Tawel_2-ipad.png", ""});  // the toolbar menu last
    EXPECT_EQ(pictures, expected);
    // The empty names above cannot tell the two nodes apart, so they are matched by pointer here.
    // Index 5 puts the painting layer over the body and both mask pictures but under the eyes,
    // brows and lips, which therefore stay on top whatever is painted or erased.
    EXPECT_EQ(spa.getChildren()[5].get(), spa.paintLayer);
    EXPECT_EQ(spa.paintLayer->getLocalZOrder(), 5);
    EXPECT_EQ(spa.getChildren().back().get(), spa.toolbar.menu);
    EXPECT_EQ(spa.leftEyePad->getLocalZOrder(), 7);
    EXPECT_EQ(spa.towel->getLocalZOrder(), 10);
    EXPECT_EQ(spa.trayBackdrop->getLocalZOrder(), 10);
}

TEST_F(SpaSetupTest, AfterSetUpOnlyStepZeroToolsAndThePadsShowAndNoTreatmentLayer) {
    LevelIndex = 0;  // the tray's set-up stores 1 again
    game::GameLayer2& spa = showSpa();
    EXPECT_EQ(LevelIndex, 1);
    EXPECT_EQ(spa.stepIndex, 0);
    EXPECT_EQ(spa.activeTool, 0);
    EXPECT_FALSE(spa.shampooLayer->isVisible());
    EXPECT_FALSE(spa.faceWashLayer->isVisible());
    EXPECT_TRUE(spa.paintLayer->isVisible());
    // Samples two corners instead of scanning the image: with four bytes to a pixel and alpha
    // last, index 3 is the first pixel's alpha and `back()` is the last pixel's.
    for (uint8_t alpha : {spa.paintLayer->image().pixels[3], spa.paintLayer->image().pixels.back()})
        EXPECT_EQ(alpha, 0) << "the painting layer starts empty";
    for (auto* shown : {spa.shampooBottle, spa.bubbleTool, spa.leftEyePad, spa.rightEyePad})
        EXPECT_TRUE(shown->isVisible()) << shown->pictureName();
    for (auto* hidden : {spa.shower, spa.towel, spa.faceWashBottle, spa.faceWashBrush, spa.steamer, spa.tweezers,
                         spa.pimplePin})
        EXPECT_FALSE(hidden->isVisible()) << hidden->pictureName();
    EXPECT_TRUE(spa.isScheduled("UpdateCheck"));
    EXPECT_EQ(hostRequestCount("BannerShow_Header"), 1);
    EXPECT_FALSE(spa.toolbar.homeItem->isVisible());
}

// The face is built only for the face spa (LevelIndex 1, which the launch leaves there); without
// it the tray, the steps and the painting layer still work.
TEST_F(SpaSetupTest, WithoutTheFaceSpaLevelTheScreenHasNoFaceButStillPlays) {
    // Must be set before the screen is built, since the face is made or left out during set-up.
    LevelIndex = 0;
    auto spa = show<game::GameLayer2>();
    EXPECT_EQ(spa->body, nullptr);
    EXPECT_EQ(spa->shampooLayer, nullptr);
    EXPECT_TRUE(spa->extraBrows.empty());
    ASSERT_NE(spa->trayBackdrop, nullptr);
    ASSERT_NE(spa->paintLayer, nullptr);
    EXPECT_EQ(LevelIndex, 1);
    // With no face there is no shampoo layer to show, yet the pick-up must still run through and
    // mark the shampoo as prepared.
    down(spa->bubbleTool->getPosition());
    move({400, 500});
    up({400, 500});
    EXPECT_TRUE(spa->shampooPrepared);
    // One tap more than there are steps left: five taps lead from step 0 to step 5, and the sixth
    // must leave it there.
    for (int i = 0; i < 6; ++i) tap(spa->toolbar.nextArrow);
    runFrames(1);
    EXPECT_EQ(spa->stepIndex, 5);
}

TEST_F(SpaSetupTest, TouchPositionsAreLoggedInWindowCoordinates) {
    // Restarts the engine at twice the tablet size before the spa is shown, so that a position
    // converted to design units would be logged with other numbers.
    startEngine({1536, 2048});
    showSpa();
    engine::LogCapture capture;
    // Both fractions, .25 and .5, are exact in binary, so the six logged decimals can be compared
    // as text.
    down({700.25f, 982.5f});
    EXPECT_EQ(capture.textsWithTag("GameLayer2"), std::vector<std::string>{"700.250000 982.500000"});
}

TEST_F(SpaSetupTest, DumpFieldsByName) {
    game::GameLayer2& spa = showSpa();
    tap(spa.toolbar.drawerButton);
    next();
    engine::FieldReport report;
    spa.reportFields(report);
    std::vector<std::string> names;
    for (const auto& [name, value] : report.entries()) names.push_back(name);
    // Fixes the order as well as the names, because the checks below pick entries by index.
    // `std::get` throws if a field changes its type, so the types are held too.
    EXPECT_EQ(names, (std::vector<std::string>{"stepIndex", "activeTool", "shampooPrepared", "faceWashPrepared",
                                               "dropCounter", "starCounter", "drawerOpen"}));
    EXPECT_EQ(std::get<int64_t>(report.entries()[0].second), 1);
    // No tool was picked up in this test: moving on from step 0 is enough to set
    // `shampooPrepared`.
    EXPECT_EQ(std::get<bool>(report.entries()[2].second), true);
    EXPECT_EQ(std::get<int64_t>(report.entries()[6].second), 1);
}

TEST_F(SpaSetupTest, ResetBuildsAFreshSpa) {
    game::GameLayer2& spa = showSpa();
    // Moves the step and the drawer off their starting values first, so that the zeros checked at
    // the end can only come from a newly built screen.
    next(2);
    tap(spa.toolbar.drawerButton);
    runSeconds(0.6);
    tap(spa.toolbar.resetItem);
    runFrames(1);
    auto* scene = engine::SceneController::instance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* fresh = dynamic_cast<game::GameLayer2*>(scene->getChildren().front().get());
    ASSERT_NE(fresh, nullptr);
    // Compares addresses only; `spa` must not be read after the reset, as its screen has been
    // replaced.
    EXPECT_NE(fresh, &spa);
    EXPECT_EQ(fresh->stepIndex, 0);
    EXPECT_EQ(fresh->toolbar.drawerOpen, 0);
}

TEST_F(SpaSetupTest, CameraItemOnlyClicks) {
    game::GameLayer2& spa = showSpa();
    tap(spa.toolbar.drawerButton);
    runSeconds(0.6);
    // Counted after the drawer has been opened, so a click from the drawer button is not taken for
    // the camera item's.
    const int clicks = clicksPlayed();
    tap(spa.toolbar.cameraItem);
    EXPECT_EQ(clicksPlayed(), clicks + 1);
    EXPECT_EQ(hostRequestCount("TakeCamera"), 0);
}

}  // namespace
