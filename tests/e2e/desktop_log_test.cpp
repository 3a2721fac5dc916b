// The desktop game's log file, in SDL's off-screen window: a run writes its log lines to
// $XDG_STATE_HOME/glowparlour/game.log as well as to stderr, and the next run keeps it as
// game.log.1. Headless runs write no log file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/game_process.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

e2e::GameRun windowRun(const std::string& folder, const std::string& device) {
    return e2e::runGame({"--device", device, "--data-dir", folder + "/data", "--quit-after", "3"}, folder,
                        {{"SDL_VIDEODRIVER", "offscreen"}});
}

TEST(DesktopLogTest, aRunLogsIntoTheStateFolderAndTheNextKeepsItAsTheRunBefore) {
    const std::string folder = e2e::freshTestFolder();
    const std::string logs = folder + "/state/glowparlour";
    const auto first = windowRun(folder, "ipad");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string firstLog = readText(logs + "/game.log");
    EXPECT_NE(firstLog.find("D/desktop: window 768x1024 for a 768x1024 game"), std::string::npos) << firstLog;
    // Every line the run put on stderr through the log is in the file too.
    EXPECT_NE(first.err.find(firstLog.substr(0, firstLog.find('\n'))), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(logs + "/game.log.1"));

    const auto second = windowRun(folder, "iphone5");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(readText(logs + "/game.log.1"), firstLog);
    EXPECT_NE(readText(logs + "/game.log").find("D/desktop: window 640x1136 for a 640x1136 game"), std::string::npos);
}

TEST(DesktopLogTest, anUnwritableStateFolderLeavesTheGameOnStderrOnly) {
    const std::string folder = e2e::freshTestFolder();
    e2e::writeFile(folder, "state", "a file where the state folder should be\n");
    const auto run = windowRun(folder, "ipad");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("W/desktop: the log goes to stderr only: cannot make the folder " + folder +
                           "/state/glowparlour"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("D/desktop: window 768x1024"), std::string::npos);
}

TEST(DesktopLogTest, aHeadlessScriptWritesNoLogFile) {
    const std::string folder = e2e::freshTestFolder();
    const auto run = e2e::runScript(folder, "ipad", "wait 0.1\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/state"));
}

}  // namespace
