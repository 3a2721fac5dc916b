// The dress-up screen as it is built: factory, the face layers a look state makes, the layout and
// drawing order on a tablet, the tall phone and its landscape window, the fresh wardrobe state,
// the touch log and the dump fields.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/field_report.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/dressup/dressup.h"
#include "game/support/play_screen_fixture.h"
#include "tests/support/failing_layer_inits.h"

namespace {

using glowtest::PlayScreenTest;

// Builds the dress-up screen under chosen windows, device profiles and look values, then checks
// what stands in it and how it answers a few touches. Inputs are shared state: globals such as
// EyeIndex and deviceCheck, the stored sound setting and the engine's window. A test that needs
// them sets them before it calls showDressup, because the screen takes them up while it is being
// built. Two tables drive the parameterised tests, one for the face layers and one for the layout.
// Picture names read from the child list stand for the drawing order, so a layer that moves,
// appears or goes missing shows up as a changed list.
class DressupSetupTest : public PlayScreenTest {
protected:
    std::shared_ptr<game::Dressup> showDressup() { return show<game::Dressup>(); }
};

// Keeps the order of the child list, which the tests compare as back to front. A child without a
// picture, such as the toolbar menu, still takes a place in the result as an empty string.
std::vector<std::string> childPictures(const engine::Node& node) {
    std::vector<std::string> out;
    for (const auto& child : node.getChildren()) out.push_back(child->pictureName());
    return out;
}

// The null check ends only this helper, not the calling test, so a missing node is reported under
// its label and the caller carries on with its next check. The tolerance of 0.001 absorbs rounding
// in the scaled coordinates.
void expectAt(const engine::Node* node, engine::Vec2 at, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_NEAR(node->getPositionX(), at.x, 1e-3f) << what;
    EXPECT_NEAR(node->getPositionY(), at.y, 1e-3f) << what;
}

void expectScale(const engine::Node* node, float sx, float sy, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_FLOAT_EQ(node->getScaleX(), sx) << what;
    EXPECT_FLOAT_EQ(node->getScaleY(), sy) << what;
}

// Exactly one initialisation is made to fail, so the first create returns null and the second one
// succeeds. The banner count of 1 covers both attempts: a request made by the failed build would
// raise it to 2.
TEST_F(DressupSetupTest, FactoryYieldsNothingWhenTheLayerCannotInitialise) {
    testsupport::failNextLayerInits(1);
    EXPECT_EQ(game::Dressup::create(), nullptr);
    auto screen = game::Dressup::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->screenName(), "Dressup");
    EXPECT_EQ(hostRequestCount("BannerShow_Header"), 1) << "only the build that succeeded asks for the banner";
}

// ---- Face layers from the look state --------------------------------------------------------

struct Look {
    // The fields are filled by position in the table below, and their order is not the drawing
    // order. Zero means picture 1 for the eye and the brow, but no layer at all for the others.
    // The lip and the shine lip share one layer, so that layer is absent only when both are zero.
    int32_t eye, brow, eyeBack, eyeBorder, cheek, lip, shineLip;
};

struct FaceCase {
    const char* name;
    Look look;
    /// The face pictures in drawing order (eye back, eye border, cheek, eye, brow, lip).
    std::vector<std::string> pictures;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

// Each optional value is tried alone first, so a wrong layer points to one field.
// LipstickOverShine sets lip 4 and shine 5 and expects only Lip_4: a non-zero lip wins and the
// shine value is ignored. With lip 0 and shine 2 the picture is Lip_1_2.
const FaceCase kFaceCases[] = {
    {"AllZero", {0, 0, 0, 0, 0, 0, 0}, {"ipad_L_MO_Eye_1.png", "ipad_L_MO_Brow_1.png"}},
    {"EyeAndBrowChosen", {4, 6, 0, 0, 0, 0, 0}, {"ipad_L_MO_Eye_4.png", "ipad_L_MO_Brow_6.png"}},
    {"EyeBackOnly", {0, 0, 3, 0, 0, 0, 0}, {"ipad_L_MO_Eey_Back_3.png", "ipad_L_MO_Eye_1.png", "ipad_L_MO_Brow_1.png"}},
    {"EyeBorderOnly",
     {0, 0, 0, 2, 0, 0, 0},
     {"ipad_L_MO_Eey_Brow_Type_1_2.png", "ipad_L_MO_Eye_1.png", "ipad_L_MO_Brow_1.png"}},
    {"CheekOnly", {0, 0, 0, 0, 5, 0, 0}, {"ipad_L_MO_Chick_5.png", "ipad_L_MO_Eye_1.png", "ipad_L_MO_Brow_1.png"}},
    {"Lipstick", {0, 0, 0, 0, 0, 3, 0}, {"ipad_L_MO_Eye_1.png", "ipad_L_MO_Brow_1.png", "ipad_L_MO_Lip_3.png"}},
    {"ShineLipstick", {0, 0, 0, 0, 0, 0, 2}, {"ipad_L_MO_Eye_1.png", "ipad_L_MO_Brow_1.png", "ipad_L_MO_Lip_1_2.png"}},
    {"LipstickOverShine", {0, 0, 0, 0, 0, 4, 5}, {"ipad_L_MO_Eye_1.png", "ipad_L_MO_Brow_1.png", "ipad_L_MO_Lip_4.png"}},
    {"EveryLayer",
     {2, 3, 4, 1, 6, 7, 0},
     {"ipad_L_MO_Eey_Back_4.png", "ipad_L_MO_Eey_Brow_Type_1_1.png", "ipad_L_MO_Chick_6.png", "ipad_L_MO_Eye_2.png",
      "ipad_L_MO_Brow_3.png", "ipad_L_MO_Lip_7.png"}},
};

class FaceLayersTest : public DressupSetupTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(FaceLayersTest, EachOptionalLayerExistsOnlyWhenItsValueIsNonZero) {
    const FaceCase& c = GetParam();
    const Look& l = c.look;
    // All seven globals are written, zeros included, so that a case depends on nothing but its own
    // row.
    EyeIndex = l.eye;
    EyeBrowIndex = l.brow;
    EyeBackIndex = l.eyeBack;
    EyeBorderIndex = l.eyeBorder;
    ChickIndex = l.cheek;
    LipIndex = l.lip;
    SineLipIndex = l.shineLip;
    auto screen = showDressup();

    // Between the body and the hair, the first clothing layer drawn, in the layer's children.
    const auto pictures = childPictures(*screen);
    std::vector<std::string> face;
    bool afterBody = false;
    // The order of the three checks matters. The hair ends the scan before it can be collected,
    // and the body sets the flag only after the collecting step, so neither lands in the list. For
    // AllZero the children run body, Eye_1, Brow_1, hair, which leaves just the eye and the brow.
    for (const std::string& p : pictures) {
        if (p == "ipad_S_MO_Hair_1.png") break;
        if (afterBody) face.push_back(p);
        if (p == "ipad_Body.png") afterBody = true;
    }
    EXPECT_EQ(face, c.pictures);

    // An unused optional layer is a null pointer here, not a hidden sprite, so code that touches
    // these four members has to test them first.
    EXPECT_EQ(screen->eyeBackLayer != nullptr, l.eyeBack != 0);
    EXPECT_EQ(screen->eyeBorderLayer != nullptr, l.eyeBorder != 0);
    EXPECT_EQ(screen->cheekLayer != nullptr, l.cheek != 0);
    EXPECT_EQ(screen->lipLayer != nullptr, l.lip != 0 || l.shineLip != 0);
    ASSERT_NE(screen->eyeLayer, nullptr);
    ASSERT_NE(screen->browLayer, nullptr);
    // In AllZero the screen shows eye picture 1 while EyeIndex has to stay 0: the fallback to
    // picture 1 must not be written back to the global.
    EXPECT_EQ(EyeIndex, l.eye) << "the screen only reads the look state";
    EXPECT_EQ(SineLipIndex, l.shineLip);
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Looks, FaceLayersTest, testing::ValuesIn(kFaceCases),
                         [](const testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

// The window is twice the 768 by 1024 design size on both axes, so positions and scales simply
// double. The eye back at (391, 870) is expected at (782, 1740) with scale 0.28 * 2 = 0.56.
TEST_F(DressupSetupTest, FaceLayersSitOnTheFaceAtTheirScales) {
    startEngine({1536, 2048});
    // LipIndex is left out of the chain on purpose for the last check: only the shine value is
    // set, so the lip layer has to show Lip_1_2.
    EyeIndex = EyeBrowIndex = EyeBackIndex = EyeBorderIndex = ChickIndex = SineLipIndex = 2;
    auto screen = showDressup();
    struct Row {
        const engine::Sprite* layer;
        const char* what;
        engine::Vec2 designPoint;
        double factor;
    };
    const Row rows[] = {{screen->eyeBackLayer, "eye back", {391, 870}, 0.28},
                        {screen->eyeBorderLayer, "eye border", {391, 864.5f}, 0.28},
                        {screen->cheekLayer, "cheek", {391, 835}, 0.33},
                        {screen->eyeLayer, "eye", {391, 864}, 0.28},
                        {screen->browLayer, "brow", {391, 882}, 0.28},
                        {screen->lipLayer, "lip", {391, 824}, 0.28}};
    for (const Row& r : rows) {
        expectAt(r.layer, {r.designPoint.x * 2, r.designPoint.y * 2}, r.what);
        const float scale = static_cast<float>(r.factor * 2.0);
        expectScale(r.layer, scale, scale, r.what);
        // With equal z-orders, the face layers are stacked by the order in which they are added,
        // so reordering those additions would change the face.
        EXPECT_EQ(r.layer->getLocalZOrder(), 0) << r.what;
        EXPECT_TRUE(r.layer->isVisible()) << r.what;
    }
    EXPECT_EQ(screen->lipLayer->pictureName(), "ipad_L_MO_Lip_1_2.png");
}

// ---- Layout on three windows ----------------------------------------------------------------

struct LayoutCase {
    const char* name;
    engine::Size window;
    bool tallPhone;
    // The smaller of width / 768 and height / 1024. For 1136 by 640 these are about 1.479 and
    // 0.625, so 0.625 is used.
    float minScale;
    const char* background;
    engine::Vec2 backgroundAt;
    float backgroundScaleX, backgroundScaleY;
    engine::Vec2 backgroundButtonAt;
    engine::Vec2 titleAt;
    float titleScale;
    // Equals minScale on the tablet and 1.5 times minScale on the tall phone, for example 0.625 *
    // 1.5 = 0.9375 in the landscape row.
    float characterScale;  ///< body and clothing; the face layers take 0.28 or 0.33 of it
    engine::Vec2 bodyAt, butiAt, dressAt, eyeAt, cheekAt;
    engine::Vec2 sliderAt;
    // One place for each of the three slots; the icons of all three pages share them.
    std::array<engine::Vec2, 3> iconsAt;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Expected values worked out by hand from the design points (single precision; the tall phone's
// stretch c * s * 1.5 - 130 in double).
const LayoutCase kLayouts[] = {
    {"Tablet768x1024", {768, 1024}, false, 1.0f, "ipad_BG_1.jpg", {384, 512}, 1.0f, 1.0f, {70, 70}, {180, 950}, 0.6f,
     1.0f, {384, 512.5f}, {390, 840}, {392, 415.5f}, {391, 864}, {391, 835}, {384, 65},
     {{{150, 110}, {400, 110}, {650, 110}}}},
    {"TallPhone640x1136", {640, 1136}, true, 640.0f / 768.0f, "iphone_5_BG_1.jpg", {320, 568}, 640.0f / 768.0f,
     640.0f / 768.0f, {70 * 640.0f / 768.0f, 77.65625f}, {150, 1053.90625f}, 0.5f, 1.25f, {350, 510.625f},
     {357.5f, 920}, {360, 389.375f}, {358.75f, 950}, {358.75f, 913.75f}, {320, 61.015625f},
     {{{125, 110 * 640.0f / 768.0f}, {400 * 640.0f / 768.0f, 110 * 640.0f / 768.0f},
       {650 * 640.0f / 768.0f, 110 * 640.0f / 768.0f}}}},
    {"TallPhoneLandscape1136x640", {1136, 640}, true, 0.625f, "iphone_5_BG_1.jpg", {568, 320}, 0.625f, 0.625f,
     {70 * 1136.0f / 768.0f, 43.75f}, {180 * 1136.0f / 768.0f, 1053.90625f}, 0.375f, 0.9375f, {230, 350.46875f},
     {235.625f, 657.5f}, {237.5f, 259.53125f}, {236.5625f, 680}, {236.5625f, 652.8125f}, {568, 61.015625f},
     {{{93.75f, 68.75f}, {250, 68.75f}, {406.25f, 68.75f}}}},
};

class DressupLayoutTest : public DressupSetupTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(DressupLayoutTest, EveryElementInItsPlace) {
    const LayoutCase& c = GetParam();
    startEngine(c.window);
    // The profile, not the window's shape, picks the tall-phone background and stretch, so it has
    // to be set before the screen is built.
    deviceCheck = c.tallPhone ? game::kTallPhoneProfile : 0;
    ChickIndex = 1;  // so the cheek layer (0.33) is there to check
    auto screen = showDressup();
    EXPECT_FLOAT_EQ(screen->minScale, c.minScale);
    EXPECT_FLOAT_EQ(screen->characterScale, c.characterScale);

    EXPECT_EQ(screen->background->pictureName(), c.background);
    expectAt(screen->background, c.backgroundAt, "background");
    expectScale(screen->background, c.backgroundScaleX, c.backgroundScaleY, "background");

    expectAt(screen->backgroundButton, c.backgroundButtonAt, "background button");
    expectScale(screen->backgroundButton, c.minScale, c.minScale, "background button");
    // The button and the title are built and placed but start hidden; their positions are checked
    // all the same.
    EXPECT_FALSE(screen->backgroundButton->isVisible());
    expectAt(screen->title, c.titleAt, "title");
    expectScale(screen->title, c.titleScale, c.titleScale, "title");
    EXPECT_FALSE(screen->title->isVisible());

    expectAt(screen->body, c.bodyAt, "body");
    expectScale(screen->body, c.characterScale, c.characterScale, "body");
    expectAt(screen->buti, c.butiAt, "Buti");
    expectAt(screen->dress, c.dressAt, "dress");
    // These nine layers are the wardrobe. White is the neutral tint, so a fresh screen shows the
    // pictures in their own colours.
    for (const engine::Sprite* layer : {screen->buti, screen->hair, screen->socks, screen->gogle, screen->dress,
                                        screen->purse, screen->neckles, screen->gloves, screen->flower}) {
        expectScale(layer, c.characterScale, c.characterScale, layer->pictureName().c_str());
        EXPECT_TRUE(layer->isVisible()) << layer->pictureName();
        EXPECT_EQ(layer->getColor(), engine::kWhite) << layer->pictureName();
    }
    expectAt(screen->eyeLayer, c.eyeAt, "eye");
    // Multiplied in double and narrowed once, so the expected value is rounded a single time. At
    // character scale 1.25 the eye gets 0.35 and the cheek 0.4125.
    const float face = static_cast<float>(0.28 * static_cast<double>(c.characterScale));
    expectScale(screen->eyeLayer, face, face, "eye");
    expectScale(screen->browLayer, face, face, "brow");
    expectAt(screen->cheekLayer, c.cheekAt, "cheek");
    const float cheek = static_cast<float>(0.33 * static_cast<double>(c.characterScale));
    expectScale(screen->cheekLayer, cheek, cheek, "cheek");

    expectAt(screen->bottomSlider, c.sliderAt, "bottom slider");
    expectScale(screen->bottomSlider, c.minScale, c.minScale, "bottom slider");
    for (int slot = 0; slot < 3; ++slot) {
        for (int page = 0; page < 3; ++page) {
            // Icons are numbered from 1, three to a page: page 2, slot 1 is icon 8. Icons 2, 5 and
            // 8 therefore lie on the same spot, and only the one on page 0 is visible at first.
            const engine::Sprite* icon = screen->icon(1 + page * 3 + slot);
            expectAt(icon, c.iconsAt[slot], icon->pictureName().c_str());
            expectScale(icon, c.minScale, c.minScale, icon->pictureName().c_str());
            EXPECT_EQ(icon->isVisible(), page == 0) << icon->pictureName();
        }
    }

    // The toolbar scales each axis and keeps the finish button hidden where the next arrow is.
    const float sx = c.window.width / 768.0f, sy = c.window.height / 1024.0f;
    // In the 1136 by 640 window this is 710 * 1.479, about 1050.2, across and 884 * 0.625 = 552.5
    // up.
    expectAt(screen->toolbar.finishButton, {710 * sx, 884 * sy}, "finish button");
    EXPECT_FALSE(screen->toolbar.finishButton->isVisible());
    expectAt(screen->toolbar.nextArrow, {710 * sx, 884 * sy}, "next arrow");
}

INSTANTIATE_TEST_SUITE_P(Windows, DressupLayoutTest, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(DressupSetupTest, DrawingOrderBackToFront) {
    // Adds the lip layer to the expected list; the eye back, eye border and cheek are absent
    // because their values are zero.
    LipIndex = 2;
    auto screen = showDressup();
    EXPECT_EQ(childPictures(*screen),
              (std::vector<std::string>{
                  "ipad_BG_1.jpg", "Title-ipad.png", "ipad_Body.png", "ipad_L_MO_Eye_1.png",
                  "ipad_L_MO_Brow_1.png", "ipad_L_MO_Lip_2.png", "ipad_S_MO_Hair_1.png", "ipad_socks_1.png",
                  "ipad_MO_Gogle_1.png", "ipad_MO_Dress_1.png", "ipad_MO_Purse_1.png", "ipad_MO_Neckles_1.png",
                  "ipad_Gloves_1.png", "ipad_Flower_1.png", "Ipad_Bottem_Slider.png", "ipad_Buti.png",
                  "ipad_Comb.png", "ipad_Dress.png", "ipad_Gogles.png", "ipad_Neckles.png", "ipad_Crown.png",
                  "ipad_Flower.png", "ipad_Gloves.png", "ipad_Socks.png",
                  // The earrings (z-order 1) above the hair and dress although added before them.
                  "ipad_MO_Buti_1.png",
                  // The background button (z-order 2) above the whole character, so no skirt hides it.
                  "Ipad_BG.png",
                  // The toolbar menu on top of everything.
                  ""}));
    EXPECT_EQ(screen->buti->getLocalZOrder(), 1);
    EXPECT_EQ(screen->backgroundButton->getLocalZOrder(), 2);
    EXPECT_EQ(screen->getChildren().back().get(), screen->toolbar.menu);
    // INT_MAX is the largest z-order an int can hold, so no child can sort above the menu; one
    // with the same value would have to be added after it.
    EXPECT_EQ(screen->toolbar.menu->getLocalZOrder(), INT_MAX);
    // A fresh settings store reads the sound as off.
    EXPECT_EQ(childPictures(*screen->toolbar.menu),
              (std::vector<std::string>{"Ipad_Home.png", "Ipad_Reset.png", "Ipad_Camera.png", "Ipad_Sound_Off.png",
                                        "Ipad_Menu.png", "Ipad_Arrow_1.png", "Ipad_Arrow_2.png",
                                        "BT_Camera_PG_4-ipad.png"}));
}

TEST_F(DressupSetupTest, FreshScreenStateAndDumpFields) {
    auto screen = showDressup();
    EXPECT_EQ(screen->pageIndex, 0);
    EXPECT_EQ(screen->bgIndex, 1);
    // This array starts at 0 while the screen's arrays are indexed by category from 1, hence the
    // category - 1 below. Each picture counts four times, plain, red, green and blue, so the
    // twelve dresses give 48 positions.
    const std::array<int, 9> counts{6, 6, 12, 6, 6, 6, 5, 6, 6};
    for (int category = 1; category <= 9; ++category) {
        EXPECT_EQ(screen->itemIndex[category], 0) << category;
        EXPECT_EQ(screen->itemCount[category], counts[category - 1]) << category;
        EXPECT_EQ(screen->itemMax[category], 4 * counts[category - 1]) << category;
        EXPECT_EQ(screen->itemWrap[category], 0) << category;
    }

    engine::FieldReport report;
    screen->reportFields(report);
    const auto& e = report.entries();
    // Stops the test here if the count is wrong, since the lines below index the entries directly.
    // The order of the fields is checked as well as their names.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].first, "pageIndex");
    EXPECT_EQ(std::get<int64_t>(e[0].second), 0);
    EXPECT_EQ(e[1].first, "bgIndex");
    EXPECT_EQ(std::get<int64_t>(e[1].second), 1);
    EXPECT_EQ(e[2].first, "itemIndex");
    // Nine values for categories 1 to 9: the screen's element 0 is not reported, so entry 0
    // belongs to category 1.
    EXPECT_EQ(std::get<std::vector<int64_t>>(e[2].second), std::vector<int64_t>(9, 0));
    EXPECT_EQ(e[3].first, "drawerOpen");
    EXPECT_EQ(std::get<int64_t>(e[3].second), 0);

    // Category 1 comes first in the table; the drawer state follows the toolbar.
    tap(screen->icon(1));
    // Two taps on icon 3 and one on icon 1 have to give 2 and 1 in their own entries and leave the
    // other seven at 0.
    tap(screen->icon(3));
    tap(screen->icon(3));
    tap(screen->toolbar.drawerButton);
    engine::FieldReport after;
    screen->reportFields(after);
    EXPECT_EQ(std::get<std::vector<int64_t>>(after.entries()[2].second),
              (std::vector<int64_t>{1, 0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::get<int64_t>(after.entries()[3].second), 1);
}

TEST_F(DressupSetupTest, TouchBeganLogsTheLayerPositionAndOnlyBeganDoesSo) {
    auto screen = showDressup();
    // Capturing starts after the screen is built, so nothing logged during the build can reach the
    // comparison.
    engine::LogCapture capture;
    auto& touches = engine::SceneController::instance().getTouchDispatcher();
    // Touches are only queued here and reach the screen in runFrames. They count y from the top
    // and the layer counts it from the bottom, so 500.25 is logged as 1024 - 500.25 = 523.75. The
    // later phases use another point, so a line logged for them would stand out.
    touches.queueTouch(engine::TouchPhase::Began, 0, {300.5f, 500.25f});
    touches.queueTouch(engine::TouchPhase::Moved, 0, {120.0f, 30.0f});
    touches.queueTouch(engine::TouchPhase::Ended, 0, {120.0f, 30.0f});
    runFrames(1);
    EXPECT_EQ(capture.textsWithTag("Dressup"), std::vector<std::string>{"300.500000 523.750000"});
}

TEST_F(DressupSetupTest, SoundSettingAppliedWhenBuilt) {
    // Stored before the build, because the screen reads the setting then to pick the sound picture
    // and start the music.
    storeSoundOn(true);
    auto screen = showDressup();
    EXPECT_EQ(screen->toolbar.soundItem->pictureName(), "Ipad_Sound_On.png");
    EXPECT_TRUE(recorder().isBackgroundMusicPlaying());
    EXPECT_EQ(recorder().musicFile(), game::kBackgroundMusic);
}

}  // namespace
