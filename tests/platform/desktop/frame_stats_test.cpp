// The desktop's frame stats (the --frame-stats hook): frames counted, the rate over the frames'
// starts, the work times' median, 95th percentile and maximum by nearest rank, the frames over
// the 60-a-second budget, and the `key value` file they are written to.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/frame_stats.h"
#include "tests/platform/platform_test_support.h"

namespace {

struct StatsCase {
    const char* name;
    /// Each frame's work in milliseconds, in the order the frames ran.
    std::vector<double> workMs;
    /// Seconds from one frame's start to the next.
    double spacing;
    double fps;
    double medianMs, p95Ms, maxMs;
    long long overBudget;
};

void PrintTo(const StatsCase& c, std::ostream* os) { *os << c.name; }

/// 1, 2, ... n milliseconds, shuffled by a fixed stride so that sorting matters.
std::vector<double> oneToN(int n, int stride) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) ms.push_back(static_cast<double>((i * stride) % n + 1));
    return ms;
}

class FrameStatsTest : public testing::TestWithParam<StatsCase> {};

TEST_P(FrameStatsTest, summedUpByNearestRank) {
    const StatsCase& c = GetParam();
    platform::FrameStats stats;
    const double firstStart = 1000.0;
    for (std::size_t i = 0; i < c.workMs.size(); ++i) {
        const double start = firstStart + static_cast<double>(i) * c.spacing;
        stats.frameDone(start, start + c.workMs[i] / 1000.0, i % 3 == 0);
    }
    const platform::FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.framesRun, static_cast<long long>(c.workMs.size()));
    EXPECT_EQ(s.framesPresented, static_cast<long long>((c.workMs.size() + 2) / 3));
    EXPECT_NEAR(s.wallSeconds, c.workMs.empty() ? 0.0 : static_cast<double>(c.workMs.size() - 1) * c.spacing, 1e-9);
    EXPECT_NEAR(s.framesPerSecond, c.fps, 1e-6);
    EXPECT_NEAR(s.workMedianMs, c.medianMs, 1e-6);
    EXPECT_NEAR(s.workP95Ms, c.p95Ms, 1e-6);
    EXPECT_NEAR(s.workMaxMs, c.maxMs, 1e-6);
    EXPECT_EQ(s.framesOverBudget, c.overBudget);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameStatsTest,
    testing::Values(StatsCase{"none", {}, 1.0 / 60, 0, 0, 0, 0, 0},
                    // One frame spans no time: no rate.
                    StatsCase{"one", {25.0}, 1.0 / 60, 0, 25.0, 25.0, 25.0, 1},
                    // Twenty frames of 1..20 ms: rank 10 and rank 19 of 20; 17..20 ms are over 16.7.
                    StatsCase{"twentyShuffled", oneToN(20, 7), 1.0 / 60, 60.0, 10.0, 19.0, 20.0, 4},
                    // A hundred frames at 30 a second: rank 50 and rank 95.
                    StatsCase{"hundredAtThirty", oneToN(100, 37), 1.0 / 30, 30.0, 50.0, 95.0, 100.0, 84},
                    // Just under the budget is within it, just over is not.
                    StatsCase{"roundTheBudget", {16.6, 16.6, 16.8}, 0.02, 50.0, 16.6, 16.8, 16.8, 1}),
    [](const auto& info) { return std::string(info.param.name); });

std::map<std::string, std::string> readKeyValues(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string key, value;
    while (in >> key >> value) values[key] = value;
    return values;
}

TEST(FrameStatsFileTest, everyFigureIsAKeyValueLine) {
    platform::FrameStats stats;
    for (int i = 0; i < 61; ++i) stats.frameDone(i / 60.0, i / 60.0 + (i == 30 ? 0.020 : 0.004), i < 10);
    const std::string folder = platform_test::freshTestFolder();
    const std::string path = folder + "/stats.txt";
    std::string why;
    ASSERT_TRUE(stats.writeFile(path, &why)) << why;
    std::ifstream file(path);
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    EXPECT_EQ(text, stats.text());

    const auto values = readKeyValues(text);
    EXPECT_EQ(values.size(), 13u) << text;
    EXPECT_EQ(values.at("frames_run"), "61");
    EXPECT_EQ(values.at("frames_presented"), "10");
    EXPECT_EQ(values.at("frames_undrawn"), "0");
    EXPECT_EQ(values.at("wall_seconds"), "1.0000");
    EXPECT_EQ(values.at("fps"), "60.00");
    EXPECT_EQ(values.at("work_ms_median"), "4.000");
    EXPECT_EQ(values.at("work_ms_p95"), "4.000");
    EXPECT_EQ(values.at("work_ms_max"), "20.000");
    EXPECT_EQ(values.at("budget_ms"), "16.7");
    EXPECT_EQ(values.at("frames_over_budget"), "1");
    EXPECT_EQ(values.at("frames_over_budget_after_first_sight"), "1");
    EXPECT_EQ(values.at("compose_ms_median"), "0.000");
    EXPECT_EQ(values.at("shown_ms_median"), "0.000");
    // One line each.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
}

TEST(FrameStatsPartsTest, composeAndTheWholeShownFrameOverPresentedFramesAndFirstSightsLeftOut) {
    platform::FrameStats stats;
    const struct {
        double workMs, composeMs, showMs;
        bool presented, firstOfScreen;
    } frames[] = {
        {30, 20, 5, true, true},   // a screen's first frame: over budget, but not after first sight
        {5, 1, 1, true, false},
        {6, 2, 2, true, false},
        {9, 3, 4, true, false},
        {2, 50, 50, false, false},  // presented nothing: not a shown frame
        {20, 4, 2, true, false},    // over budget after first sight
        {18, 0, 0, false, true},
    };
    double start = 0;
    for (const auto& f : frames) {
        stats.frameDone(start, start + f.workMs / 1000.0, f.presented,
                        {f.composeMs / 1000.0, f.showMs / 1000.0, f.firstOfScreen});
        start += 1.0 / 60;
    }
    const platform::FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.framesOverBudget, 3);
    EXPECT_EQ(s.framesOverBudgetAfterFirstSight, 1);
    // Presented: compose 20, 1, 2, 3, 4 -> 3; compose plus show 25, 2, 4, 7, 6 -> 6.
    EXPECT_NEAR(s.composeMedianMs, 3.0, 1e-9);
    EXPECT_NEAR(s.shownMedianMs, 6.0, 1e-9);
}

// Frames left undrawn while the scene was still count as run and in the rate, wherever they fall
// (first, between, last), but their lack of work does not pull the work figures down.
TEST(FrameStatsUndrawnTest, undrawnFramesCountAsRunButNotAsWork) {
    const struct {
        const char* name;
        /// Per frame: its work in ms, or -1 for an undrawn frame.
        std::vector<double> frames;
        double medianMs, maxMs;
    } cases[] = {
        {"between", {4, -1, -1, -1, 6, 8, -1}, 6, 8},
        {"first and last", {-1, -1, 10, 2, -1}, 2, 10},
        {"all undrawn", {-1, -1, -1}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FrameStats stats;
        long long undrawn = 0;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const double start = 5.0 + static_cast<double>(i) / 50;
            if (c.frames[i] < 0) {
                stats.frameUndrawn(start);
                ++undrawn;
            } else {
                stats.frameDone(start, start + c.frames[i] / 1000.0, true);
            }
        }
        const platform::FrameStats::Summary s = stats.summary();
        EXPECT_EQ(s.framesRun, static_cast<long long>(c.frames.size()));
        EXPECT_EQ(s.framesUndrawn, undrawn);
        EXPECT_EQ(s.framesPresented, static_cast<long long>(c.frames.size()) - undrawn);
        EXPECT_NEAR(s.wallSeconds, static_cast<double>(c.frames.size() - 1) / 50, 1e-9);
        EXPECT_NEAR(s.framesPerSecond, 50.0, 1e-6);
        EXPECT_NEAR(s.workMedianMs, c.medianMs, 1e-9);
        EXPECT_NEAR(s.workMaxMs, c.maxMs, 1e-9);
    }
}

std::vector<std::vector<std::string>> logRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        rows.emplace_back();
        std::string word;
        while (words >> word) rows.back().push_back(word);
    }
    return rows;
}

// The per-frame log: a line for each frame drawn after it was asked for, numbered among all the
// frames run (undrawn ones too), with its own parts in their columns.
TEST(FrameStatsLogTest, oneLinePerFrameWithItsOwnParts) {
    platform::FrameStats stats;
    stats.frameDone(10.0, 10.001, true);  // before the log was asked for: counted, not logged
    stats.keepFrameLog();
    platform::FrameParts slow;
    slow.eventsSeconds = 0.0005;
    slow.runSeconds = 0.015;
    slow.composeSeconds = 0.012;
    slow.timeLapseSeconds = 0.001;
    slow.layoutSeconds = 0.0002;
    slow.drawSeconds = 0.003;
    slow.presentSeconds = 0.002;
    slow.showSeconds = 0.0052;
    slow.serverWaitSeconds = 0.0004;
    slow.presentLatencySeconds = 0.0011;
    slow.boxes = 2;
    slow.boxPixels = 30000;
    stats.frameDone(10.5, 10.5 + 0.0207, true, slow);
    stats.frameUndrawn(10.6);
    platform::FrameParts first;
    first.firstOfScreen = true;
    stats.frameDone(10.75, 10.752, false, first);

    const auto rows = logRows(stats.frameLog());
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string>& head = rows[0];
    for (const auto& row : rows) EXPECT_EQ(row.size(), head.size());
    const auto column = [&](std::size_t row, const char* name) {
        const auto at = std::find(head.begin(), head.end(), name);
        EXPECT_NE(at, head.end()) << name;
        return at == head.end() ? std::string() : rows[row][static_cast<std::size_t>(at - head.begin())];
    };
    const struct {
        const char* name;
        const char* slow;
        const char* first;
    } expected[] = {
        {"frame", "2", "4"},  // counted from 1, the undrawn frame 3 between them
        {"start_ms", "500.000", "750.000"},
        {"work_ms", "20.700", "2.000"},
        {"events_ms", "0.500", "0.000"},
        {"run_ms", "15.000", "0.000"},
        {"compose_ms", "12.000", "0.000"},
        {"timelapse_ms", "1.000", "0.000"},
        {"show_ms", "5.200", "0.000"},
        {"layout_ms", "0.200", "0.000"},
        {"draw_ms", "3.000", "0.000"},
        {"present_ms", "2.000", "0.000"},
        {"server_wait_ms", "0.400", "0.000"},
        {"latency_ms", "1.100", "-"},  // not known: no median may take it for a time
        {"boxes", "2", "0"},
        {"box_pixels", "30000", "0"},
        {"presented", "1", "0"},
        {"first_of_screen", "0", "1"},
        {"over_budget", "1", "0"},
    };
    EXPECT_EQ(head.size(), std::size(expected));
    for (const auto& e : expected) {
        EXPECT_EQ(column(1, e.name), e.slow) << e.name;
        EXPECT_EQ(column(2, e.name), e.first) << e.name;
    }

    const std::string path = platform_test::freshTestFolder() + "/frames.txt";
    std::string why;
    ASSERT_TRUE(stats.writeFrameLog(path, &why)) << why;
    std::ifstream file(path);
    std::stringstream read;
    read << file.rdbuf();
    EXPECT_EQ(read.str(), stats.frameLog());
}

TEST(FrameStatsLogTest, noLogUnlessAskedFor) {
    platform::FrameStats stats;
    stats.frameDone(0, 0.02, true);
    EXPECT_EQ(logRows(stats.frameLog()).size(), 1u);
}

TEST(FrameStatsFileTest, aFileThatCannotBeWrittenSaysWhy) {
    platform::FrameStats stats;
    stats.frameDone(0, 0.001, true);
    std::string why;
    EXPECT_FALSE(stats.writeFile(platform_test::freshTestFolder() + "/no/such/folder/stats.txt", &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
