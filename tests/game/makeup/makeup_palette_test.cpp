// The make-up boxes: each box's choice cycle on a fresh screen, the two lip kinds clearing each
// other, the hidden page's boxes ignoring taps, and the picture a choice names.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/makeup/makeup_palette.h"
#include "game/support/play_screen_fixture.h"

namespace {

using glowtest::PlayScreenTest;

// Taps palette boxes on a live screen and checks what each tap leaves behind: the number in
// itemIndex for that kind, and the picture and visibility of the face layer it drives. The
// parameterised test walks one box at a time through its whole cycle and past the wrap, with the
// expected choices listed per case. The remaining tests cover what a single cycle cannot show: the
// starting face, the two lip kinds sharing one layer, taps on hidden boxes, and the naming rule
// called directly.
struct CycleCase {
    const char* name;
    int kind;
    int page;
    const char* prefix;
    /// Choices after 1, 2, ... taps.
    std::vector<int> choices;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the struct's raw bytes.
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class BoxCycleTest : public PlayScreenTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(BoxCycleTest, EachTapStepsTheChoiceAndShowsItOnTheFace) {
    const CycleCase& c = GetParam();
    auto screen = showMakeover();
    // Boxes of the page not showing ignore taps, so the page is turned first. The click count is
    // taken after this, because the arrow itself clicks.
    if (c.page == 1) tap(screen->toolbar.nextArrow);
    ASSERT_EQ(screen->pageIndex, c.page);
    engine::ImageMenuItem* box = screen->box(c.kind);
    engine::Sprite* layer = screen->faceLayer(c.kind);
    ASSERT_TRUE(box->isVisible());
    // The layer's place and scale are noted before the first tap, since swapping the picture must
    // neither move nor resize it.
    const engine::Vec2 layerPosition = layer->getPosition();
    const float layerScale = layer->getScaleX();
    const int clicksBefore = clicksPlayed();

    for (std::size_t i = 0; i < c.choices.size(); ++i) {
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        tap(box);
        const int choice = c.choices[i];
        EXPECT_EQ(screen->itemIndex[c.kind], choice);
        EXPECT_EQ(layer->isVisible(), choice != 0);
        // At choice 0 the layer is hidden, so the picture it still holds does not matter and is
        // not checked.
        if (choice != 0) {
            EXPECT_EQ(layer->pictureName(), std::string(c.prefix) + std::to_string(choice) + ".png");
        }
        EXPECT_EQ(layer->getPosition(), layerPosition);
        EXPECT_FLOAT_EQ(layer->getScaleX(), layerScale);
    }
    EXPECT_EQ(clicksPlayed(), clicksBefore) << "the boxes play no sound";
    // Kind 4 is included although it has no box; its entry must stay 0 like the others.
    for (int kind = 1; kind <= 7; ++kind) {
        if (kind != c.kind) {
            EXPECT_EQ(screen->itemIndex[kind], 0) << "kind " << kind;
        }
    }
}

// Eye, brow and both lip kinds wrap from their last picture straight to 1, so once tapped they
// never go back to 0. Eye-back and cheek pass through 0, which hides the layer, and so have seven
// states for six pictures. Each list runs past the wrap, with eight taps for six pictures and nine
// for seven.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxCycleTest,
    ::testing::Values(CycleCase{"Eye", 1, 0, "ipad_L_MO_Eye_", {1, 2, 3, 4, 5, 6, 1, 2}},
                      CycleCase{"EyeBrow", 2, 0, "ipad_L_MO_Brow_", {1, 2, 3, 4, 5, 6, 1, 2}},
                      CycleCase{"EyeBack", 3, 0, "ipad_L_MO_Eey_Back_", {1, 2, 3, 4, 5, 6, 0, 1}},
                      CycleCase{"Cheek", 5, 1, "ipad_L_MO_Chick_", {1, 2, 3, 4, 5, 6, 0, 1}},
                      CycleCase{"Lipstick", 6, 1, "ipad_L_MO_Lip_", {1, 2, 3, 4, 5, 6, 7, 1, 2}},
                      CycleCase{"ShineLipstick", 7, 1, "ipad_L_MO_Lip_1_", {1, 2, 3, 4, 5, 6, 7, 1, 2}}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

class MakeupPaletteTest : public PlayScreenTest {};

// Picture 1 is already on the face while the recorded choice is 0, so for these three kinds 0
// means not chosen yet rather than nothing shown.
TEST_F(MakeupPaletteTest, FreshFaceShowsEyeBrowAndLipPictureOne) {
    auto screen = showMakeover();
    EXPECT_EQ(screen->eyeLayer->pictureName(), "ipad_L_MO_Eye_1.png");
    EXPECT_EQ(screen->browLayer->pictureName(), "ipad_L_MO_Brow_1.png");
    EXPECT_EQ(screen->lipLayer->pictureName(), "ipad_L_MO_Lip_1.png");
    for (int kind = 1; kind <= 7; ++kind) EXPECT_EQ(screen->itemIndex[kind], 0);
    // The first eye tap keeps the picture but records the choice.
    tap(screen->eyeBox);
    EXPECT_EQ(screen->eyeLayer->pictureName(), "ipad_L_MO_Eye_1.png");
    EXPECT_EQ(screen->itemIndex[1], 1);
}

// Both kinds draw on lipLayer, so only one may hold a choice. After three lipstick taps the shine
// tap sets kind 6 back to 0, which is why the next lipstick tap gives 1 and not 4.
TEST_F(MakeupPaletteTest, LipstickAndShineLipstickClearEachOther) {
    auto screen = showMakeover();
    tap(screen->toolbar.nextArrow);
    for (int i = 0; i < 3; ++i) tap(screen->lipsticBox);
    tap(screen->shineLipBox);
    EXPECT_EQ(screen->lipLayer->pictureName(), "ipad_L_MO_Lip_1_1.png");
    EXPECT_EQ(screen->itemIndex[6], 0);
    EXPECT_EQ(screen->itemIndex[7], 1);

    tap(screen->lipsticBox);
    EXPECT_EQ(screen->lipLayer->pictureName(), "ipad_L_MO_Lip_1.png");
    EXPECT_EQ(screen->itemIndex[6], 1);
    EXPECT_EQ(screen->itemIndex[7], 0);
    EXPECT_TRUE(screen->lipLayer->isVisible());
}

TEST_F(MakeupPaletteTest, BoxesOfTheHiddenPageIgnoreTaps) {
    auto screen = showMakeover();
    const std::string lipBefore = screen->lipLayer->pictureName();
    for (engine::ImageMenuItem* hidden : {screen->cheekBox, screen->lipsticBox, screen->shineLipBox}) {
        const engine::Vec2 world = hidden->getPosition();
        // Another box or none may be found at this point; the rule is only that the hidden box is
        // not the one returned.
        EXPECT_NE(screen->paletteMenu->itemAt(world), hidden);
        tap(hidden);
    }
    EXPECT_EQ(screen->itemIndex[5], 0);
    EXPECT_EQ(screen->itemIndex[6], 0);
    EXPECT_EQ(screen->itemIndex[7], 0);
    EXPECT_FALSE(screen->cheekLayer->isVisible());
    EXPECT_EQ(screen->lipLayer->pictureName(), lipBefore);

    // And the other way round on page 1.
    tap(screen->toolbar.nextArrow);
    // Page 0's choices are compared with a copy instead of with 0, so the check holds even if a
    // tap above landed on a visible box of that page.
    const std::vector<int> before{screen->itemIndex[1], screen->itemIndex[2], screen->itemIndex[3]};
    for (engine::ImageMenuItem* hidden : {screen->eyeBox, screen->eyeBrowBox, screen->eyeBackBox}) {
        EXPECT_NE(screen->paletteMenu->itemAt(hidden->getPosition()), hidden);
        tap(hidden);
    }
    EXPECT_EQ((std::vector<int>{screen->itemIndex[1], screen->itemIndex[2], screen->itemIndex[3]}), before);
}

TEST_F(MakeupPaletteTest, SetImageNamesTheChoiceModuloTheCount) {
    auto screen = showMakeover();
    struct Case {
        int choice, kind, count;
        const char* picture;
    };
    // The number is the choice modulo the count, with a remainder of 0 standing for the last
    // picture: 9 of 7 gives 2, while 7 and 14 of 7 both give 7. The kind alone picks the prefix,
    // so lipLayer can serve for brow and cheek names too.
    const Case cases[] = {
        {3, 6, 7, "ipad_L_MO_Lip_3.png"},     {2, 7, 7, "ipad_L_MO_Lip_1_2.png"},
        {7, 6, 7, "ipad_L_MO_Lip_7.png"},     {9, 6, 7, "ipad_L_MO_Lip_2.png"},
        {14, 7, 7, "ipad_L_MO_Lip_1_7.png"},  {6, 3, 6, "ipad_L_MO_Eey_Back_6.png"},
        {1, 5, 6, "ipad_L_MO_Chick_1.png"},   {4, 2, 6, "ipad_L_MO_Brow_4.png"},
    };
    // The layer is hidden beforehand so that a setImage that showed it would be noticed at the
    // end.
    screen->lipLayer->setVisible(false);
    for (const Case& c : cases) {
        screen->setImage(screen->lipLayer, c.choice, c.kind, c.count);
        EXPECT_EQ(screen->lipLayer->pictureName(), c.picture) << c.choice << " of kind " << c.kind;
    }
    EXPECT_FALSE(screen->lipLayer->isVisible()) << "setImage leaves the visibility alone";
    EXPECT_EQ(game::makeupPictureName("ipad_L_MO_Eye_", 12, 6), "ipad_L_MO_Eye_6.png");
    // The kinds have a gap at 4, so a lookup by kind can return null.
    EXPECT_EQ(game::makeupBox(4), nullptr);
}

}  // namespace
