// The desktop window's measuring hooks, in SDL's off-screen window: --quit-after ends the run
// after its frame with exit status 0 and no screenshot, and --frame-stats then holds figures
// that make sense for the frames that ran (their count, a rate, ordered work times); a stats
// file that cannot be written fails the run with a message saying so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/game_process.h"

namespace {

std::map<std::string, double> readFrameStats(const std::string& path) {
    std::map<std::string, double> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        double value = 0;
        if (words >> key >> value) values[key] = value;
        EXPECT_TRUE(words && words.eof()) << "not a 'key value' line: '" << line << "'";
    }
    return values;
}

constexpr int kQuitFrame = 45;

TEST(DesktopHooksTest, quitAfterEndsTheRunAndTheFrameStatsCountItsFrames) {
    const std::string folder = e2e::freshTestFolder();
    // The title presents its first frame and then nothing until something changes: here the
    // next arrow's click, which turns the page.
    const auto run = e2e::runGame({"--device", "ipad", "--data-dir", folder + "/data", "--quit-after",
                                   std::to_string(kQuitFrame), "--frame-stats", "stats.txt", "--click-after", "5", "691",
                                   "512"},
                                  folder, {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto stats = readFrameStats(folder + "/stats.txt");
    for (const char* key : {"frames_run", "frames_presented", "wall_seconds", "fps", "work_ms_median", "work_ms_p95",
                            "work_ms_max", "budget_ms", "frames_over_budget"}) {
        EXPECT_EQ(stats.count(key), 1u) << key;
    }
    if (stats.size() < 9) return;
    EXPECT_EQ(stats.at("frames_run"), kQuitFrame);
    EXPECT_GE(stats.at("frames_presented"), 2);
    EXPECT_LE(stats.at("frames_presented"), kQuitFrame);
    EXPECT_GT(stats.at("wall_seconds"), 0);
    EXPECT_GT(stats.at("fps"), 0);
    EXPECT_GT(stats.at("work_ms_median"), 0);
    EXPECT_LE(stats.at("work_ms_median"), stats.at("work_ms_p95"));
    EXPECT_LE(stats.at("work_ms_p95"), stats.at("work_ms_max"));
    EXPECT_EQ(stats.at("budget_ms"), 16.7);
    EXPECT_GE(stats.at("frames_over_budget"), 0);
    EXPECT_LE(stats.at("frames_over_budget"), kQuitFrame);
    EXPECT_FALSE(std::filesystem::exists(folder + "/window.png"));
}

TEST(DesktopHooksTest, aScreenshotRunCountsItsFramesToo) {
    const std::string folder = e2e::freshTestFolder();
    const auto run = e2e::runGame({"--device", "iphone5", "--data-dir", folder + "/data", "--screenshot-after", "12",
                                   "window.png", "--frame-stats", "stats.txt"},
                                  folder, {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder + "/window.png"));
    const auto stats = readFrameStats(folder + "/stats.txt");
    ASSERT_EQ(stats.count("frames_run"), 1u);
    EXPECT_EQ(stats.at("frames_run"), 12);
}

TEST(DesktopHooksTest, aFrameStatsFileThatCannotBeWrittenFailsTheRun) {
    const std::string folder = e2e::freshTestFolder();
    // Relative to the run's folder, so the echoed name is short enough to be repeated whole.
    const auto run = e2e::runGame({"--data-dir", folder + "/data", "--quit-after", "3", "--frame-stats",
                                   "no/such/folder/stats.txt"},
                                  folder, {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write the frame stats 'no/such/folder/stats.txt'"), std::string::npos) << run.err;
}

}  // namespace
