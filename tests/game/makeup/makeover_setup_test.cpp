// The make-up screen as it is built: factory, face layout and drawing order, backgrounds and box
// positions on a tablet and on the tall-phone profile, the touch log and the dump fields.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/field_report.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/support/play_screen_fixture.h"
#include "tests/support/failing_layer_inits.h"

namespace {

using glowtest::PlayScreenTest;

// Builds the make-up screen on a tablet and on the tall-phone profile and checks its layers,
// layout, untouched look state, reported fields and touch log. The window, the profile and the
// look globals are set before showMakeover, because the screen is laid out as it is built. Drawing
// order is read from the child list, and the later checks on its menus rely on the same positions
// in that list. Taps and queued touches come last, once the fresh state has been checked.
class MakeoverSetupTest : public PlayScreenTest {};

// The two menus have no picture of their own and come out as empty strings, which is why the
// expected list below ends with two of them.
std::vector<std::string> childPictures(const engine::Node& node) {
    std::vector<std::string> out;
    for (const auto& child : node.getChildren()) out.push_back(child->pictureName());
    return out;
}

// The null check returns before the messages below read the node's picture name. It leaves only
// this helper, so the calling test goes on.
void expectAt(const engine::Node* node, float x, float y) {
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->getPositionX(), x, 1e-3f) << node->pictureName();
    EXPECT_NEAR(node->getPositionY(), y, 1e-3f) << node->pictureName();
}

TEST_F(MakeoverSetupTest, FactoryYieldsNothingWhenTheLayerCannotInitialise) {
    // The failure is used up by the first create, so the second one shows that a failed build does
    // not block the next.
    testsupport::failNextLayerInits(1);
    EXPECT_EQ(game::Makeover::create(), nullptr);
    auto screen = game::Makeover::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->screenName(), "Makeover");
}

TEST_F(MakeoverSetupTest, TabletLayoutAndDrawingOrder) {
    auto screen = showMakeover();
    EXPECT_FLOAT_EQ(screen->xScale, 1.0f);
    EXPECT_FLOAT_EQ(screen->yScale, 1.0f);
    EXPECT_FLOAT_EQ(screen->minScale, 1.0f);

    // Back to front: equal z-orders in the order of adding, the two menus last.
    EXPECT_EQ(childPictures(*screen),
              (std::vector<std::string>{"ipad_BG_8.jpg", "ipad_L_MO_Body2.png", "ipad_L_MO_Eey_Back_1.png",
                                        "ipad_L_MO_Lip_1.png", "ipad_L_MO_Chick_1.png", "ipad_L_MO_Eye_1.png",
                                        "ipad_L_MO_Brow_1.png", "ipad_Hair.png", "Ipad_Bottem_Slider.png", "", ""}));
    const auto& children = screen->getChildren();
    // Indexes 9 and 10 match the two empty names at the end of the eleven expected children. The
    // palette menu is drawn after the toolbar menu, so it lies on top.
    EXPECT_EQ(children[9].get(), screen->toolbar.menu);
    EXPECT_EQ(children[10].get(), screen->paletteMenu);
    EXPECT_EQ(screen->paletteMenu->getLocalZOrder(), INT_MAX);
    // With the menu at the origin, the positions of its boxes can be read as screen coordinates.
    EXPECT_EQ(screen->paletteMenu->getPosition(), engine::Vec2(0, 0));

    expectAt(screen->background, 384, 512);
    expectAt(screen->body, 384.5f, 393);
    expectAt(screen->eyeBackLayer, 381.5f, 571);
    expectAt(screen->eyeLayer, 381, 543);
    expectAt(screen->browLayer, 384.5f, 606);
    expectAt(screen->lipLayer, 381.5f, 396.5f);
    expectAt(screen->cheekLayer, 382.5f, 440);
    expectAt(screen->hair, 355, 564.5f);
    expectAt(screen->bottomSlider, 384, 65);
    // The slider's 10 puts it above the face, and the brow's 6 keeps it above the eye's 1 whatever
    // order they are added in.
    EXPECT_EQ(screen->bottomSlider->getLocalZOrder(), 10);
    EXPECT_EQ(screen->browLayer->getLocalZOrder(), 6);
    EXPECT_EQ(screen->eyeLayer->getLocalZOrder(), 1);

    // The eye back and the cheek exist from the start but are hidden, unlike on the dress-up
    // screen, where an unused face layer is a null pointer.
    EXPECT_FALSE(screen->eyeBackLayer->isVisible());
    EXPECT_FALSE(screen->cheekLayer->isVisible());
    for (auto* s : {screen->body, screen->eyeLayer, screen->browLayer, screen->lipLayer, screen->hair})
        EXPECT_TRUE(s->isVisible()) << s->pictureName();

    EXPECT_EQ(childPictures(*screen->paletteMenu),
              (std::vector<std::string>{"ipad_Lance_On.png", "ipad_Eye_Brow_Box_1.png", "ipad_Makeup_Box.png",
                                        "ipad_Makeup_Box_off_1.png", "ipad_Eye_Box_1.png",
                                        "ipad_Eye_Box_Shine_1.png"}));
    // The six boxes form two sets of three that nearly coincide in the tray: the first cheek
    // position is only 20 units left of the eye box.
    expectAt(screen->eyeBox, 150, 120);
    expectAt(screen->eyeBrowBox, 400, 100);
    expectAt(screen->eyeBackBox, 650, 120);
    expectAt(screen->cheekBox, 130, 120);
    expectAt(screen->lipsticBox, 360, 120);
    expectAt(screen->shineLipBox, 610, 120);
}

TEST_F(MakeoverSetupTest, TallPhoneLayout) {
    startEngine({640, 1136});
    deviceCheck = game::kTallPhoneProfile;
    auto screen = showMakeover();
    const float s = 640.0f / 768.0f;
    EXPECT_FLOAT_EQ(screen->minScale, s);

    EXPECT_EQ(screen->background->pictureName(), "iphone_5_BG_1.jpg");
    expectAt(screen->background, 320, 568);
    EXPECT_FLOAT_EQ(screen->background->getScaleX(), s);
    EXPECT_FLOAT_EQ(screen->background->getScaleY(), s);

    // The face is scaled by s and then raised by a fixed 100: 393 * 0.8333 + 100 = 427.5.
    expectAt(screen->body, 384.5f * s, 393 * s + 100);
    EXPECT_FLOAT_EQ(screen->body->getScaleX(), s);
    // The slider stretches by the width ratio across and the height ratio up, so its height is 65
    // * 1.109375, about 72.1, and it is not scaled evenly like the body.
    expectAt(screen->bottomSlider, 320, 65 * 1.109375f);
    EXPECT_FLOAT_EQ(screen->bottomSlider->getScaleX(), s);
    EXPECT_FLOAT_EQ(screen->bottomSlider->getScaleY(), 1136.0f / 1024.0f);

    // The boxes are placed in window units scaled by minScale alone (no tall-phone offset).
    expectAt(screen->eyeBox, 125, 100);
    expectAt(screen->eyeBrowBox, 400 * s, 100 * s);
    expectAt(screen->eyeBackBox, 650 * s, 100);
    EXPECT_FLOAT_EQ(screen->eyeBox->getScaleX(), s);

    // The toolbar scales each axis: it hugs the top edge.
    expectAt(screen->toolbar.drawerButton, 60 * s, 884 * 1136.0f / 1024.0f);
    // The height is 884 * 1.109375 = 980.6875 in a window 1136 high; with minScale it would be
    // only about 736.7.
    expectAt(screen->toolbar.nextArrow, 710 * s, 884 * 1136.0f / 1024.0f);
}

TEST_F(MakeoverSetupTest, FreshScreenStateAndDumpFields) {
    // Values other than 0 and 1 are used so that a reset or a default written during the build
    // would be noticed.
    EyeIndex = 4;
    LipIndex = 2;
    auto screen = showMakeover();
    EXPECT_EQ(EyeIndex, 4) << "a fresh screen writes nothing to the look state";
    EXPECT_EQ(LipIndex, 2);

    engine::FieldReport report;
    screen->reportFields(report);
    const auto& e = report.entries();
    // Guards the indexing below. The drawer state comes before the item list here, the reverse of
    // the dress-up screen's order.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].first, "pageIndex");
    EXPECT_EQ(std::get<int64_t>(e[0].second), 0);
    EXPECT_EQ(e[1].first, "drawerOpen");
    EXPECT_EQ(std::get<int64_t>(e[1].second), 0);
    EXPECT_EQ(e[2].first, "itemIndex");
    EXPECT_EQ(std::get<std::vector<int64_t>>(e[2].second), std::vector<int64_t>(7, 0));

    // Kind 1 comes first.
    tap(screen->eyeBox);
    // The drawer tap has to change only drawerOpen, and the tap on the eye box before it only the
    // first of the seven item entries.
    tap(screen->toolbar.drawerButton);
    engine::FieldReport after;
    screen->reportFields(after);
    EXPECT_EQ(std::get<int64_t>(after.entries()[1].second), 1);
    EXPECT_EQ(std::get<std::vector<int64_t>>(after.entries()[2].second),
              (std::vector<int64_t>{1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MakeoverSetupTest, TouchBeganLogsTheLayerPosition) {
    auto screen = showMakeover();
    engine::LogCapture capture;
    auto& touches = engine::SceneController::instance().getTouchDispatcher();
    touches.queueTouch(engine::TouchPhase::Began, 0, {300.5f, 500.25f});
    touches.queueTouch(engine::TouchPhase::Moved, 0, {120.0f, 30.0f});
    touches.queueTouch(engine::TouchPhase::Ended, 0, {120.0f, 30.0f});
    runFrames(1);
    // Only the first touch is logged, with y turned over, 1024 - 500.25 = 523.75, and two
    // decimals, where the dress-up screen writes six.
    EXPECT_EQ(capture.textsWithTag("Makeover"), std::vector<std::string>{"x->300.50 y->523.75"});
}

}  // namespace
