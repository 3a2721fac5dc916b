// A card tap that navigates, played through the executable: the title's next arrow pages to the
// make-up card, and a tap on that card opens the make-up screen. Positions come from the game's
// own dumps, so the same play works on every device profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tests/e2e/game_process.h"

namespace {

struct NavigationCase {
    const char* device;
    float width;
    float height;
};

void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.device; }

class CardTapTest : public testing::TestWithParam<NavigationCase> {};

TEST_P(CardTapTest, nextArrowThenMakeupCardOpensTheMakeupScreen) {
    const NavigationCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();

    // 1. Where is the next arrow?
    ASSERT_EQ(e2e::runScript(folder, c.device, "dump title.json\n").exitCode, 0);
    const auto title = e2e::readDump(folder + "/title.json");
    const auto* arrow = e2e::findNodeByPicture(title["nodes"], "BT_Arrow_1-ipad.png");
    ASSERT_NE(arrow, nullptr);
    const std::string nextTap = e2e::tapLine(e2e::viewCentre(*arrow, c.height));

    // 2. Page once: the make-up card is on screen.
    auto run = e2e::runScript(folder, c.device, nextTap + "dump paged.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto paged = e2e::readDump(folder + "/paged.json");
    EXPECT_EQ(paged["screen"], "MainMenu");
    EXPECT_EQ(paged["fields"]["page"], 1);
    const auto* card = e2e::findNodeByPicture(paged["nodes"], "Makeover-ipad.png");
    ASSERT_NE(card, nullptr);
    const auto cardCentre = e2e::viewCentre(*card, c.height);
    EXPECT_GT(cardCentre.first, 0);
    EXPECT_LT(cardCentre.first, c.width);  // on screen, not parked to the right

    // 3. Page, tap the card: the make-up screen, with the look state cleared.
    run = e2e::runScript(folder, c.device, nextTap + e2e::tapLine(cardCentre) + "frames 1\ndump makeover.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto makeover = e2e::readDump(folder + "/makeover.json");
    EXPECT_EQ(makeover["screen"], "Makeover");
    EXPECT_EQ(makeover["state"]["EyeIndex"], 0);
    EXPECT_EQ(makeover["nodes"]["children"][0]["type"], "Layer");
}

TEST(CardTapTest, tapBesideTheCardStaysOnTheTitleScreen) {
    const std::string folder = e2e::freshTestFolder();
    // (20, 20) is the top-left corner of the iPad window: no card and no arrow there.
    ASSERT_EQ(e2e::runScript(folder, "ipad", "tap 20 20\nframes 2\ndump after.json\n").exitCode, 0);
    const auto after = e2e::readDump(folder + "/after.json");
    EXPECT_EQ(after["screen"], "MainMenu");
    EXPECT_EQ(after["fields"]["page"], 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, CardTapTest,
                         testing::Values(NavigationCase{"ipad", 768, 1024}, NavigationCase{"iphone5", 640, 1136},
                                         NavigationCase{"ipad-retina", 1536, 2048}),
                         [](const auto& info) {
                             std::string name = info.param.device;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
