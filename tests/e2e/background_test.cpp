// Background and foreground through the executable: in the background the frame loop stops, so
// game time stands still and a tap waits; back in the foreground both go on. The music is left
// as it was.
#include <gtest/gtest.h>

#include "tests/e2e/game_process.h"

namespace {

TEST(BackgroundTest, frameLoopStopsInTheBackgroundAndRunsAgainInTheForeground) {
    const std::string folder = e2e::freshTestFolder();
    const auto run = e2e::runScript(folder, "ipad",
                                    "frames 30\n"
                                    "dump before.json\n"
                                    "background\n"
                                    "wait 1\n"
                                    "dump background.json\n"
                                    "foreground\n"
                                    "frames 30\n"
                                    "dump after.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto before = e2e::readDump(folder + "/before.json");
    const auto background = e2e::readDump(folder + "/background.json");
    const auto after = e2e::readDump(folder + "/after.json");

    EXPECT_NEAR(before["time"].get<double>(), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(background["time"].get<double>(), before["time"].get<double>());
    EXPECT_NEAR(after["time"].get<double>(), 1.0, 1e-9);

    // The music is neither paused nor resumed by either step.
    for (const auto* dump : {&before, &background, &after}) {
        EXPECT_EQ((*dump)["audio"]["musicPlaying"], true);
        EXPECT_EQ((*dump)["audio"]["musicPaused"], false);
        EXPECT_EQ((*dump)["screen"], "MainMenu");
    }
}

TEST(BackgroundTest, aTapInTheBackgroundIsDeliveredAfterReturning) {
    const std::string folder = e2e::freshTestFolder();
    // The title's next arrow on the iPad: design rect (634, 454, 114, 116), centre (691, 512).
    const auto run = e2e::runScript(folder, "ipad",
                                    "background\n"
                                    "tap 691 512\n"
                                    "dump background.json\n"
                                    "foreground\n"
                                    "frames 2\n"
                                    "dump after.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(e2e::readDump(folder + "/background.json")["fields"]["page"], 0);
    EXPECT_EQ(e2e::readDump(folder + "/after.json")["fields"]["page"], 1);
}

}  // namespace
