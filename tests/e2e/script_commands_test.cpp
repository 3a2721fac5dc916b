// The script commands through the executable: how many frames each runs (read back from the
// dump's time) and that touches given by down/up with a touch id act as a tap does.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/game_process.h"

namespace {

struct FramesCase {
    const char* name;
    const char* lines;
    int frames;  // frames the lines run
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.lines; }

class ScriptFramesTest : public testing::TestWithParam<FramesCase> {};

TEST_P(ScriptFramesTest, runsItsFramesOnTheVirtualClock) {
    const FramesCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    const auto run = e2e::runScript(folder, "ipad", std::string(c.lines) + "\ndump d.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NEAR(e2e::readDump(folder + "/d.json")["time"].get<double>(), c.frames / 60.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptFramesTest,
    testing::Values(FramesCase{"touchesRunNoFrame", "down 20 20\nmove 30 30 1\nup 30 30", 0},
                    FramesCase{"tapIsDownFrameUpFrame", "tap 20 20", 2},
                    FramesCase{"dragIsDownMovesEveryFrameUp", "drag 20 20 40 40 0.5", 1 + 30 + 1},
                    FramesCase{"waitRoundsToFrames", "wait 0.51", 31},
                    FramesCase{"framesCounts", "frames 7", 7},
                    FramesCase{"commentsAndDumpsRunNothing", "# wait 1\ndump x.json\nshot x.png", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptTouchTest, downAndUpWithATouchIdPressTheNextArrow) {
    const std::string folder = e2e::freshTestFolder();
    // The title's next arrow on the iPad is centred at view (691, 512).
    const auto run = e2e::runScript(folder, "ipad", "down 691 512 3\nframes 1\nup 691 512 3\nframes 1\ndump d.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(e2e::readDump(folder + "/d.json")["fields"]["page"], 1);
}

TEST(MissingAssetsTest, anEmptyAssetsFolderShowsPlaceholdersInsteadOfFailing) {
    const std::string folder = e2e::freshTestFolder();
    std::filesystem::create_directories(folder + "/no-assets");
    e2e::writeFile(folder, "play.script", "frames 3\ntap 691 512\nframes 2\ndump d.json\nshot s.png\n");
    auto run = e2e::runGame({"--headless", "--assets", folder + "/no-assets", "--data-dir", folder + "/data",
                             "--script", "play.script"},
                            folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto dump = e2e::readDump(folder + "/d.json");
    EXPECT_EQ(dump["screen"], "MainMenu");
    EXPECT_EQ(dump["fields"]["page"], 1);  // the placeholder arrow still pages
    int placeholders = 0;
    for (const auto& line : dump["log"]) placeholders += line.get<std::string>().find("placeholder") != std::string::npos;
    EXPECT_GT(placeholders, 0);
    EXPECT_EQ(e2e::readShot(folder + "/s.png").width, 768);

    // The desktop window too (off-screen driver): it starts, draws and ends cleanly.
    run = e2e::runGame({"--assets", folder + "/no-assets", "--data-dir", folder + "/desktop-data",
                        "--screenshot-after", "5", "window.png"},
                       folder, {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("placeholder"), std::string::npos);
    EXPECT_EQ(e2e::readShot(folder + "/window.png").height, 1024);
}

}  // namespace
