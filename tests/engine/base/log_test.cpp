// The log: formatting, captures, the ring of recent lines, truncation and the default line shape.
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The tests log through the public calls and look at what arrives in a LogCapture on the stack, in
// the ring behind recentLogLines, or in the sink given to setLogSink. A capture ends with its
// scope, but the ring and the sink are shared and outlast a test. So a test that counts ring lines
// clears the ring first, and one that swaps the sink puts stderrLogSink back.
TEST(LogTest, CapturesFormattedLinesWithTagAndLevel) {
    LogCapture capture;
    engine::log(LogLevel::Warn, "spa", "%d %s %.2f", 7, "steps", 0.5);
    engine::logDebug("main", "x->%.2f y->%.2f", 1.0, 2.5);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Warn);
    EXPECT_EQ(capture.lines()[0].tag, "spa");
    EXPECT_EQ(capture.lines()[0].text, "7 steps 0.50");
    EXPECT_EQ(capture.lines()[1].level, LogLevel::Debug);
    EXPECT_EQ(capture.textsWithTag("main"), std::vector<std::string>{"x->1.00 y->2.50"});
    EXPECT_EQ(capture.count("steps"), 1u);
}

TEST(LogTest, CapturesNestAndStopWhenGone) {
    LogCapture outer;
    {
        LogCapture inner;
        engine::logDebug("t", "both");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    engine::logDebug("t", "outer only");
    // The inner capture neither kept "both" from the outer one nor ended it by going away.
    EXPECT_EQ(outer.lines().size(), 2u);
}

TEST(LogTest, RingKeepsTheLastLinesOldestFirst) {
    engine::clearRecentLogLines();
    for (int i = 0; i < 250; ++i) engine::logDebug("ring", "line %d", i);
    const auto lines = engine::recentLogLines();
    ASSERT_EQ(lines.size(), engine::kRecentLogLines);
    EXPECT_EQ(lines.front().text, "line 50");
    EXPECT_EQ(lines.back().text, "line 249");
}

TEST(LogTest, LongLinesAreTruncatedNotOverflowed) {
    LogCapture capture;
    const std::string huge(100000, 'x');
    engine::logDebug("big", "%s", huge.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    // The exact cut is left open: any length from 1001 to 99999 passes.
    EXPECT_GT(capture.lines()[0].text.size(), 1000u);
    EXPECT_LT(capture.lines()[0].text.size(), huge.size());
}

TEST(LogTest, SinkGetsEveryLineAndLevelLettersMatchTheDesktopLog) {
    std::vector<std::string> seen;
    // The sink holds a reference to seen, so it has to be replaced before seen goes out of scope.
    engine::setLogSink([&](const engine::LogLine& line) {
        seen.push_back(std::string(1, engine::logLevelLetter(line.level)) + "/" + line.tag + ": " + line.text);
    });
    engine::log(LogLevel::Error, "bridge", "failed %d", 3);
    engine::log(LogLevel::Verbose, "a", "v");
    engine::log(LogLevel::Info, "a", "i");
    engine::setLogSink(nullptr);
    engine::logDebug("a", "silenced");
    engine::setLogSink(engine::stderrLogSink);
    EXPECT_EQ(seen, (std::vector<std::string>{"E/bridge: failed 3", "V/a: v", "I/a: i"}));
}

TEST(LogTest, LinesFromManyThreadsArriveWholeAndInTheirOwnOrder) {
    // The host bridge may log from a thread of its own while the main thread logs and reads.
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 500;
    engine::clearRecentLogLines();
    std::atomic<int> sunk{0};
    engine::setLogSink([&sunk](const engine::LogLine&) { ++sunk; });
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i) engine::logDebug("thread", "%d %d", t, i);
        });
    }
    std::size_t seenWhileRunning = 0;
    // Every line holds a space, so this counts them all. How far the writers have got is chance;
    // the point is to read while they write.
    for (int i = 0; i < 50; ++i) seenWhileRunning = std::max(seenWhileRunning, capture.count(" "));
    for (auto& thread : threads) thread.join();
    engine::setLogSink(engine::stderrLogSink);
    EXPECT_EQ(sunk.load(), kThreads * kLinesEach);
    EXPECT_LE(seenWhileRunning, std::size_t{kThreads * kLinesEach});

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLinesEach});
    int next[kThreads] = {};
    for (const auto& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.text.c_str(), "%d %d", &t, &i), 2) << line.text;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line.text;
        // Threads may interleave, but each one's numbers must rise by one from 0: "2 0", "0 0", "2
        // 1" passes, while "2 1" before "2 0" fails.
        EXPECT_EQ(i, next[t]++) << "thread " << t;
    }
    EXPECT_EQ(engine::recentLogLines().size(), engine::kRecentLogLines);
}

TEST(LogTest, StderrSinkWritesLevelSlashTag) {
    testing::internal::CaptureStderr();
    engine::stderrLogSink(engine::LogLine{LogLevel::Debug, "main", "hello"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "D/main: hello\n");
}

}  // namespace
