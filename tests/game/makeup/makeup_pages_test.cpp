// The make-up screen's two pages behind the toolbar arrows, the way back, and the hand-over of
// the look to the game state on the second next press (and at no other moment).
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/support/play_screen_fixture.h"

namespace {

using glowtest::PlayScreenTest;

// Taps the toolbar arrows and palette boxes of a live screen and compares two records of the look:
// the screen's own itemIndex, which follows each tap, and seven global indices, which should
// change only when the second next press leaves the screen. lookState and setLookState read and
// preset those globals in one fixed order, which the expected arrays share. Most tests preset a
// marker value first, so that a write at the wrong moment shows up.
std::array<int32_t, 7> lookState() {
    return {EyeIndex, EyeBrowIndex, EyeBackIndex, EyeBorderIndex, ChickIndex, LipIndex, SineLipIndex};
}

void setLookState(int32_t v) {
    EyeIndex = EyeBrowIndex = EyeBackIndex = EyeBorderIndex = ChickIndex = LipIndex = SineLipIndex = v;
}

// No look expected from a hand-over contains 9, so a slot still at 9 was not written, while a
// written 0 can be told from an untouched slot.
constexpr std::array<int32_t, 7> kSentinel{9, 9, 9, 9, 9, 9, 9};

class MakeupPagesTest : public PlayScreenTest {
protected:
    // The order is kinds 1, 2, 3 and then 5, 6, 7, so page 0 fills the first three places and page
    // 1 the last three.
    std::vector<bool> boxVisibility(const game::Makeover& s) {
        return {s.eyeBox->isVisible(),   s.eyeBrowBox->isVisible(), s.eyeBackBox->isVisible(),
                s.cheekBox->isVisible(), s.lipsticBox->isVisible(), s.shineLipBox->isVisible()};
    }
};

TEST_F(MakeupPagesTest, NextAndPreviousSwapTheBoxesAndKeepTheChoices) {
    auto screen = showMakeover();
    const std::vector<bool> page0{true, true, true, false, false, false};
    const std::vector<bool> page1{false, false, false, true, true, true};
    EXPECT_EQ(boxVisibility(*screen), page0);
    tap(screen->eyeBackBox);
    tap(screen->eyeBackBox);

    // The increment below moves the baseline on by one. The later check for one more click
    // therefore also shows that the lipstick tap in between made no sound.
    int clicks = clicksPlayed();
    tap(screen->toolbar.nextArrow);
    EXPECT_EQ(clicksPlayed(), ++clicks);
    EXPECT_EQ(screen->pageIndex, 1);
    EXPECT_EQ(boxVisibility(*screen), page1);
    tap(screen->lipsticBox);

    tap(screen->toolbar.previousArrow);
    EXPECT_EQ(clicksPlayed(), clicks + 1);
    EXPECT_EQ(screen->pageIndex, 0);
    EXPECT_EQ(boxVisibility(*screen), page0);
    // Two taps on the eye-back box made choice 2 and one tap on the lipstick box choice 1; both
    // outlive the page turns.
    EXPECT_EQ(screen->itemIndex[3], 2);
    EXPECT_EQ(screen->itemIndex[6], 1);
    EXPECT_EQ(screen->eyeBackLayer->pictureName(), "ipad_L_MO_Eey_Back_2.png");
    EXPECT_TRUE(screen->eyeBackLayer->isVisible());
    EXPECT_EQ(screen->lipLayer->pictureName(), "ipad_L_MO_Lip_1.png");
    EXPECT_TRUE(screen->toolbar.nextArrow->isEnabled());
    // The braces give seven zeros. This test presets nothing, so it relies on the globals being
    // zero when it starts.
    EXPECT_EQ(lookState(), (std::array<int32_t, 7>{}));
}

TEST_F(MakeupPagesTest, PreviousOnTheFirstPageLeavesForTheSpaWithoutWritingTheLook) {
    setLookState(9);
    auto screen = showMakeover();
    tap(screen->eyeBox);
    const int clicks = clicksPlayed();
    tap(screen->toolbar.previousArrow);
    EXPECT_EQ(clicksPlayed(), clicks + 1);
    EXPECT_EQ(screen->pageIndex, -1);
    // One more frame runs before the globals are read, so a write made during the scene change
    // would be caught as well.
    runFrames(1);
    EXPECT_EQ(lookState(), kSentinel);
}

TEST_F(MakeupPagesTest, ResetWritesNothingAndTheRebuiltScreenHandsOverItsOwnChoices) {
    setLookState(9);
    auto screen = showMakeover();
    tap(screen->toolbar.nextArrow);
    tap(screen->cheekBox);
    tap(screen->toolbar.drawerButton);
    runSeconds(0.6);
    tap(screen->toolbar.resetItem);
    runFrames(1);
    EXPECT_EQ(lookState(), kSentinel);

    // The rebuilt screen hands over only what was chosen after the reset: the cheek is gone.
    auto* fresh = dynamic_cast<game::Makeover*>(
        engine::SceneController::instance().getRunningScene()->getChildren().front().get());
    ASSERT_NE(fresh, nullptr);
    // The old screen is still held here, so its address cannot be reused and differing pointers do
    // mean a new screen.
    ASSERT_NE(fresh, screen.get());
    tap(fresh->eyeBox);
    tap(fresh->eyeBox);
    tap(fresh->toolbar.nextArrow);
    tap(fresh->lipsticBox);
    tap(fresh->toolbar.nextArrow);
    // Two eye taps give 2 in slot 0 and one lipstick tap gives 1 in slot 5. The cheek slot is 0
    // rather than 9, so untouched kinds are written too.
    EXPECT_EQ(lookState(), (std::array<int32_t, 7>{2, 0, 0, 0, 0, 1, 0}));
}

// Kind k ends up in look[k - 1]: three taps on kind 5 are expected as 3 in look[4]. Kind 4 has no
// box, so its slot stays 0.
struct HandOverCase {
    const char* name;
    std::vector<std::pair<int, int>> page0Taps;  // (kind, taps)
    std::vector<std::pair<int, int>> page1Taps;
    std::array<int32_t, 7> look;  // Eye, EyeBrow, EyeBack, EyeBorder, Chick, Lip, SineLip
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class HandOverTest : public MakeupPagesTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverTest, SecondNextWritesAllSevenOnceAndLeaves) {
    const HandOverCase& c = GetParam();
    setLookState(9);
    auto screen = showMakeover();
    for (auto [kind, taps] : c.page0Taps)
        for (int i = 0; i < taps; ++i) tap(screen->box(kind));
    tap(screen->toolbar.nextArrow);
    EXPECT_EQ(lookState(), kSentinel) << "the first next only turns the page";
    for (auto [kind, taps] : c.page1Taps)
        for (int i = 0; i < taps; ++i) tap(screen->box(kind));
    EXPECT_EQ(lookState(), kSentinel);

    // Two presses in one frame: the first leaves, the second finds the arrow disabled.
    const int clicks = clicksPlayed();
    queueTap(screen->toolbar.nextArrow);
    queueTap(screen->toolbar.nextArrow);
    runFrames(1);
    EXPECT_EQ(lookState(), c.look);
    // A second press that got through would have raised the page index and the click count once
    // more.
    EXPECT_EQ(screen->pageIndex, 2);
    EXPECT_EQ(clicksPlayed(), clicks + 1);
    EXPECT_FALSE(screen->toolbar.nextArrow->isEnabled());
    EXPECT_TRUE(screen->toolbar.nextArrow->isVisible());
}

// In EveryBoxWrapped the brow's 7 taps run 1 to 6 and back to 1, and the eye-back's 7 taps end on
// 0. The cheek's 8 pass through 0 to 1, and the shine's 9 run 1 to 7 and then 1, 2. In
// ShineAfterLipstick the shine tap sets the lipstick's 2 back to 0.
INSTANTIATE_TEST_SUITE_P(
    Looks, HandOverTest,
    ::testing::Values(HandOverCase{"Untouched", {}, {}, {0, 0, 0, 0, 0, 0, 0}},
                      HandOverCase{"CheekAndLipstick", {}, {{5, 3}, {6, 5}}, {0, 0, 0, 0, 3, 5, 0}},
                      HandOverCase{"ShineAfterLipstick", {}, {{6, 2}, {7, 1}}, {0, 0, 0, 0, 0, 0, 1}},
                      HandOverCase{"EveryBoxWrapped",
                                   {{1, 2}, {2, 7}, {3, 7}},
                                   {{5, 8}, {7, 9}},
                                   {2, 1, 0, 0, 1, 0, 2}}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

}  // namespace
