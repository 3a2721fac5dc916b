// The desktop window's measuring hooks, in SDL's off-screen window: --quit-after ends the run
// after its frame with exit status 0 and no screenshot, and --frame-stats then holds figures
// that make sense for the frames that ran (their count, a rate, ordered work times); a stats
// file that cannot be written fails the run with a message saying so. GLOWPARLOUR_FRAME_LOG gets
// a line per frame drawn with its parts (off-screen, and under Xvfb with the latency of the
// window's own present); GLOWPARLOUR_COMPOSE_THREADS sets the compose's threads
// (a bad value is refused with a log line).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

/// The frame log's rows as maps from its header's names to numbers.
/// A frame log's "-": not known.
constexpr double kUnknown = -1;

std::vector<std::map<std::string, double>> readFrameLog(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> head;
    if (std::getline(in, line)) {
        std::istringstream words(line);
        for (std::string w; words >> w;) head.push_back(w);
    }
    std::vector<std::map<std::string, double>> rows;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        rows.emplace_back();
        for (const std::string& name : head) {
            std::string word;
            words >> word;
            // The latency reads "-" where it is not known; every other column is a number.
            if (name == "latency_ms" && word == "-") {
                rows.back()[name] = kUnknown;
                continue;
            }
            std::istringstream number(word);
            double value = 0;
            EXPECT_TRUE(number >> value && number.eof()) << name << " is not a number: '" << line << "'";
            rows.back()[name] = value;
        }
        EXPECT_TRUE(words && words.eof()) << "not a row of " << head.size() << " columns: '" << line << "'";
    }
    return rows;
}

// Off-screen (SDL's window surface, which waits for nothing to measure) and under X (the window's
// own shared-memory present, whose server latency is known from the second present on).
class DesktopFrameLogTest : public testing::TestWithParam<bool> {};

TEST_P(DesktopFrameLogTest, theFrameLogHasALinePerFrameDrawnWithItsParts) {
    const bool underX = GetParam();
    const std::string folder = e2e::freshTestFolder();
    const std::vector<std::string> game{"--device", "ipad", "--data-dir", folder + "/data", "--quit-after", "30",
                                        "--click-after", "5", "691", "512"};
    e2e::GameRun run;
    if (underX) {
        std::vector<std::string> args{"-a", "-s", "-screen 0 1280x1200x24", GLOWPARLOUR_EXE};
        args.insert(args.end(), game.begin(), game.end());
        run = e2e::runProgram("xvfb-run", args, folder,
                              {{"SDL_VIDEODRIVER", "x11"}, {"GLOWPARLOUR_FRAME_LOG", "frames.txt"}});
    } else {
        run = e2e::runGame(game, folder, {{"SDL_VIDEODRIVER", "offscreen"}, {"GLOWPARLOUR_FRAME_LOG", "frames.txt"}});
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = readFrameLog(folder + "/frames.txt");
    ASSERT_GE(rows.size(), 3u);
    EXPECT_LE(rows.size(), 30u);
    // The first frame shows the title whole.
    EXPECT_EQ(rows[0].at("frame"), 1);
    EXPECT_EQ(rows[0].at("first_of_screen"), 1);
    EXPECT_EQ(rows[0].at("presented"), 1);
    EXPECT_EQ(rows[0].at("box_pixels"), 768 * 1024);
    int turns = 0;
    int latencies = 0;
    double lastFrame = 0;
    for (const auto& r : rows) {
        EXPECT_GT(r.at("frame"), lastFrame);
        lastFrame = r.at("frame");
        EXPECT_LE(r.at("compose_ms"), r.at("run_ms"));
        EXPECT_LE(r.at("layout_ms") + r.at("draw_ms") + r.at("present_ms"), r.at("show_ms") + 0.01);
        EXPECT_LE(r.at("events_ms") + r.at("run_ms") + r.at("show_ms"), r.at("work_ms") + 0.01);
        EXPECT_EQ(r.at("over_budget"), r.at("work_ms") > 1000.0 / 60 ? 1 : 0);
        if (r.at("first_of_screen") == 0 && r.at("presented") == 1) {
            ++turns;
            EXPECT_GT(r.at("compose_ms"), 0);
            EXPECT_GT(r.at("present_ms"), 0);
            EXPECT_GE(r.at("boxes"), 1);
            EXPECT_GT(r.at("box_pixels"), 0);
            EXPECT_LT(r.at("box_pixels"), 768 * 1024);
        }
        // The wait for the server is part of the copy and the present; a latency only where the
        // window's own present measures one.
        EXPECT_LE(r.at("server_wait_ms"), r.at("draw_ms") + r.at("present_ms") + 0.01);
        if (!underX) {
            EXPECT_EQ(r.at("latency_ms"), kUnknown);
        }
        if (r.at("latency_ms") != kUnknown) ++latencies;
    }
    EXPECT_GE(turns, 1) << "the page turn presented nothing";
    EXPECT_EQ(lastFrame, 30);
    if (underX) {
        EXPECT_GE(latencies, 1) << "no present's latency was learnt";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopFrameLogTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "underXvfb" : "offScreen";
                         });

TEST(DesktopHooksTest, theComposeThreadsVariableTakesACountAndRefusesTheRest) {
    const struct {
        const char* value;
        bool refused;
    } cases[] = {{"1", false}, {"3", false}, {"0", true}, {"many", true}, {"2x", true}, {"65", true}};
    for (const auto& c : cases) {
        const std::string folder = e2e::freshTestFolder();
        const auto run = e2e::runGame({"--data-dir", folder + "/data", "--quit-after", "3"}, folder,
                                      {{"SDL_VIDEODRIVER", "offscreen"}, {"GLOWPARLOUR_COMPOSE_THREADS", c.value}});
        EXPECT_EQ(run.exitCode, 0) << c.value << ": " << run.err;
        EXPECT_EQ(run.err.find("is not a thread count from 1 to 64") != std::string::npos, c.refused)
            << c.value << ": " << run.err;
    }
}

}  // namespace
