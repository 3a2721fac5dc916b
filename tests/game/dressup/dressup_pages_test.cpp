// The dress-up screen's four pages behind the toolbar arrows: the icons each page shows, what the
// last page hides and shows, the background button's eleven backgrounds of each device family,
// the finish button leading on, and the way back to the make-up screen.
#include <gtest/gtest.h>

#include <filesystem>

#include <ostream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/certificate/certificate.h"
#include "game/common/snapshot_capture.h"
#include "game/dressup/dressup.h"
#include "game/makeup/makeover.h"
#include "game/support/play_screen_fixture.h"

namespace {

using glowtest::PlayScreenTest;

// Fixture for the page tests. Its helpers reduce the screen to plain values (two visibility lists
// and the type of the running screen), so a test can compare a whole page state in one expectation
// before and after a tap.
class DressupPagesTest : public PlayScreenTest {
protected:
    std::shared_ptr<game::Dressup> showDressup() { return show<game::Dressup>(); }

    // Entry i of the result belongs to category i + 1, because categories count from 1 and the
    // vector from 0. The rows of kPageIcons use the same order.
    static std::vector<bool> iconVisibility(const game::Dressup& s) {
        std::vector<bool> out;
        for (int category = 1; category <= 9; ++category) out.push_back(s.icon(category)->isVisible());
        return out;
    }

    /// What the toolbar and the tray show: drawer button, next, previous, finish, slider, bg button.
    static std::vector<bool> chrome(const game::Dressup& s) {
        // The order of these six flags is a contract with kWardrobeChrome and kLastPageChrome.
        // Moving or adding one here means changing both lists too.
        return {s.toolbar.drawerButton->isVisible(), s.toolbar.nextArrow->isVisible(),
                s.toolbar.previousArrow->isVisible(), s.toolbar.finishButton->isVisible(),
                s.bottomSlider->isVisible(),           s.backgroundButton->isVisible()};
    }

    // Takes the first child of the running scene as the screen and casts it. A null result means
    // no scene, an empty scene or a screen of another type, so tests use it both to recognise a
    // screen and to show that one has gone. The pointer is not owning.
    template <class Screen>
    static Screen* runningScreen() {
        engine::Scene* scene = engine::SceneController::instance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().front().get());
    }

    // Expects to start on page 0, since it always taps three times. The ASSERT leaves only this
    // helper when it fails; the calling test carries on.
    void goToLastPage(game::Dressup& s) {
        for (int i = 0; i < 3; ++i) tap(s.toolbar.nextArrow);
        ASSERT_EQ(s.pageIndex, 3);
    }
};

// Indexed by pageIndex. Page p shows categories 3p + 1 to 3p + 3, so page 1 shows 4, 5 and 6; the
// last row is all false because page 3 has no icons.
const std::vector<bool> kPageIcons[] = {
    {true, true, true, false, false, false, false, false, false},
    {false, false, false, true, true, true, false, false, false},
    {false, false, false, false, false, false, true, true, true},
    {false, false, false, false, false, false, false, false, false},
};
const std::vector<bool> kWardrobeChrome{true, true, true, false, true, false};
const std::vector<bool> kLastPageChrome{false, false, false, true, false, true};

TEST_F(DressupPagesTest, NextStepsThroughThePagesSilently) {
    auto screen = showDressup();
    EXPECT_EQ(iconVisibility(*screen), kPageIcons[0]);
    EXPECT_EQ(chrome(*screen), kWardrobeChrome);
    // The click count keeps growing, so each test takes a starting value and checks only the
    // difference.
    const int clicks = clicksPlayed();
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        tap(screen->toolbar.nextArrow);
        EXPECT_EQ(screen->pageIndex, page);
        EXPECT_EQ(iconVisibility(*screen), kPageIcons[page]);
        EXPECT_EQ(chrome(*screen), page == 3 ? kLastPageChrome : kWardrobeChrome);
    }
    EXPECT_EQ(clicksPlayed(), clicks) << "the next arrow plays no click";
}

TEST_F(DressupPagesTest, TheLastPageHidesTheWholeDrawerEvenWhenOpen) {
    auto screen = showDressup();
    tap(screen->toolbar.drawerButton);
    runSeconds(0.6);
    // Proves that the drawer really opened. Without this, the checks for hidden items below could
    // pass on a drawer that had never shown them.
    ASSERT_TRUE(screen->toolbar.homeItem->isVisible());
    goToLastPage(*screen);
    for (const engine::ImageMenuItem* item : {screen->toolbar.homeItem, screen->toolbar.resetItem,
                                              screen->toolbar.cameraItem, screen->toolbar.soundItem}) {
        EXPECT_FALSE(item->isVisible()) << item->pictureName();
    }
    // A press where the hidden arrows and drawer stand does nothing; the finish button has the
    // next arrow's place and answers instead (it does not turn the page).
    tap(screen->toolbar.previousArrow);
    // Had the hidden previous arrow answered, pageIndex would now be 2.
    tap(screen->toolbar.drawerButton);
    EXPECT_EQ(screen->pageIndex, 3);
    EXPECT_EQ(chrome(*screen), kLastPageChrome);
}

TEST_F(DressupPagesTest, PreviousStepsBackWithAClickAndKeepsTheWardrobe) {
    auto screen = showDressup();
    // Icon 3 is tapped on page 0 and icon 7 on page 2, the pages that show them. Each tap brings
    // its itemIndex entry to 1, and both must survive the way back.
    tap(screen->icon(3));
    tap(screen->toolbar.nextArrow);
    tap(screen->toolbar.nextArrow);
    tap(screen->icon(7));
    // Counted only after the icon and next taps, so the expected two clicks come from the two
    // previous taps alone.
    const int clicks = clicksPlayed();
    tap(screen->toolbar.previousArrow);
    EXPECT_EQ(screen->pageIndex, 1);
    EXPECT_EQ(iconVisibility(*screen), kPageIcons[1]);
    tap(screen->toolbar.previousArrow);
    EXPECT_EQ(screen->pageIndex, 0);
    EXPECT_EQ(iconVisibility(*screen), kPageIcons[0]);
    EXPECT_EQ(chrome(*screen), kWardrobeChrome);
    EXPECT_EQ(clicksPlayed(), clicks + 2);
    EXPECT_EQ(screen->itemIndex[3], 1);
    EXPECT_EQ(screen->itemIndex[7], 1);
    EXPECT_EQ(runningScreen<game::Dressup>(), screen.get());
}

// Also when the dress-up screen was entered from the title screen, with no make-up before it.
TEST_F(DressupPagesTest, PreviousOnTheFirstPageGoesBackToTheMakeupScreen) {
    auto screen = showDressup();
    const int clicks = clicksPlayed();
    tap(screen->toolbar.previousArrow);
    EXPECT_EQ(clicksPlayed(), clicks + 1);
    // The index drops below the first page at once, but the running scene is looked at only after
    // a frame has run. Code that uses pageIndex as an array index must allow for -1 in between.
    EXPECT_EQ(screen->pageIndex, -1);
    EXPECT_EQ(iconVisibility(*screen), kPageIcons[0]) << "nothing else changes on the way out";
    runFrames(1);
    auto* makeover = runningScreen<game::Makeover>();
    ASSERT_NE(makeover, nullptr);
    EXPECT_EQ(makeover->pageIndex, 0);
}

// The road in: the make-up screen's second next press hands the look over and shows it here.
TEST_F(DressupPagesTest, TheMakeupScreensSecondNextShowsItsLookHere) {
    auto makeover = showMakeover();
    // Three taps on the eye box lead to the picture ending in Eye_3, and one tap on the lip box to
    // Lip_1_1. Cheeks and eye back are never tapped, so their layers must stay null on the
    // dress-up screen.
    tap(makeover->eyeBox);
    tap(makeover->eyeBox);
    tap(makeover->eyeBox);
    tap(makeover->toolbar.nextArrow);
    tap(makeover->shineLipBox);
    tap(makeover->toolbar.nextArrow);
    runFrames(1);
    auto* screen = runningScreen<game::Dressup>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->eyeLayer->pictureName(), "ipad_L_MO_Eye_3.png");
    EXPECT_EQ(screen->browLayer->pictureName(), "ipad_L_MO_Brow_1.png");
    ASSERT_NE(screen->lipLayer, nullptr);
    EXPECT_EQ(screen->lipLayer->pictureName(), "ipad_L_MO_Lip_1_1.png");
    EXPECT_EQ(screen->cheekLayer, nullptr);
    EXPECT_EQ(screen->eyeBackLayer, nullptr);
}

TEST_F(DressupPagesTest, TheFinishButtonSavesTheTitledPictureAndLeadsOnToTheCertificateATenthOfASecondLater) {
    auto screen = showDressup();
    goToLastPage(*screen);
    const int clicks = clicksPlayed();
    tap(screen->toolbar.finishButton);
    // The capture is over within the press: the title is hidden and the toolbar shown again.
    EXPECT_TRUE(std::filesystem::exists(game::snapshotPath()));
    EXPECT_FALSE(screen->title->isVisible());
    EXPECT_TRUE(screen->toolbar.menu->isVisible());
    EXPECT_EQ(runningScreen<game::Dressup>(), screen.get()) << "not at once";
    // A second press while the follow-up is pending does not double it.
    tap(screen->toolbar.finishButton);
    runSeconds(0.1);
    EXPECT_NE(runningScreen<game::Certificate>(), nullptr);
    // Neither press of the finish button, nor the change of screen, may add a click.
    EXPECT_EQ(clicksPlayed(), clicks);
}

// One device family: the window to start with, whether the tall phone profile is set, and the
// background file name up to its number. The name becomes part of the test's name, so it must hold
// only characters GoogleTest accepts there.
struct BackgroundCase {
    const char* name;
    engine::Size window;
    bool tallPhone;
    const char* prefix;
};

// GoogleTest finds this by overload and prints the case by name instead of dumping its bytes.
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class BackgroundCycleTest : public DressupPagesTest, public testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundCycleTest, ElevenTapsGoThroughTwoToElevenAndBackToOne) {
    const BackgroundCase& c = GetParam();
    startEngine(c.window);
    // Set before the screen is built, because the very first background must already come from the
    // right family.
    deviceCheck = c.tallPhone ? game::kTallPhoneProfile : 0;
    auto screen = showDressup();
    // Hidden on the wardrobe pages: its place answers nothing there.
    tap(screen->backgroundButton);
    EXPECT_EQ(screen->bgIndex, 1);
    EXPECT_EQ(screen->background->pictureName(), std::string(c.prefix) + "1.jpg");

    goToLastPage(*screen);
    // Place and scale are noted before the cycle, since swapping the picture must leave both
    // exactly as they were.
    const engine::Vec2 at = screen->background->getPosition();
    const float sx = screen->background->getScaleX(), sy = screen->background->getScaleY();
    for (int taps = 1; taps <= 11; ++taps) {
        tap(screen->backgroundButton);
        // Tap 1 gives background 2, tap 10 gives 11, and tap 11 wraps round to 1.
        const int expected = taps == 11 ? 1 : taps + 1;
        EXPECT_EQ(screen->bgIndex, expected);
        EXPECT_EQ(screen->background->pictureName(), std::string(c.prefix) + std::to_string(expected) + ".jpg");
    }
    EXPECT_EQ(screen->background->getPosition(), at);
    EXPECT_EQ(screen->background->getScaleX(), sx);
    EXPECT_EQ(screen->background->getScaleY(), sy);
    // Changing backgrounds must not dress the character: every category still has the index it had
    // before any icon was tapped.
    for (int category = 1; category <= 9; ++category) EXPECT_EQ(screen->itemIndex[category], 0) << category;
}

INSTANTIATE_TEST_SUITE_P(Families, BackgroundCycleTest,
                         testing::Values(BackgroundCase{"Tablet", {768, 1024}, false, "ipad_BG_"},
                                         BackgroundCase{"TallPhone", {640, 1136}, true, "iphone_5_BG_"}),
                         [](const testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

TEST_F(DressupPagesTest, ResetRebuildsTheScreenAtItsStart) {
    auto screen = showDressup();
    // Wearing an item and leaving page 0 gives the reset something to undo; otherwise the final
    // checks would hold without it.
    tap(screen->icon(2));
    tap(screen->toolbar.nextArrow);
    tap(screen->toolbar.drawerButton);
    runSeconds(0.6);
    tap(screen->toolbar.resetItem);
    runFrames(1);
    auto* fresh = runningScreen<game::Dressup>();
    ASSERT_NE(fresh, nullptr);
    // The test still holds the old screen through its shared pointer, so the new one cannot reuse
    // its address and differing pointers prove a rebuild.
    ASSERT_NE(fresh, screen.get());
    EXPECT_EQ(fresh->pageIndex, 0);
    EXPECT_EQ(fresh->itemIndex[2], 0);
    EXPECT_EQ(iconVisibility(*fresh), kPageIcons[0]);
}

TEST_F(DressupPagesTest, HomeGoesToTheTitleScreenWithoutAVideoAdvert) {
    auto screen = showDressup();
    tap(screen->toolbar.drawerButton);
    runSeconds(0.6);
    tap(screen->toolbar.homeItem);
    runFrames(1);
    EXPECT_EQ(runningScreen<game::Dressup>(), nullptr);
    EXPECT_EQ(hostRequestCount("IntertialCall_Video"), 0);
}

}  // namespace
