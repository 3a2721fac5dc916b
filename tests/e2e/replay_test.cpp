// A session played in the real desktop window (SDL's off-screen driver, the
// test mouse's clicks and drags) over the title, the spa and back is recorded
// with --record, and its recording replays headless to the very same
// checkpoints; a recording cut short, edited, or made in another window does
// not.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"

namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

/// The frame of a "checkpoint FRAME HASH" or "end FRAME HASH" line.
long long frameOf(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    long long frame = -1;
    words >> word >> frame;
    return frame;
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = e2e::freshTestFolder();
        run_ = e2e::runGame({"--device", "ipad", "--data-dir", folder_ + "/desktop-data", "--record", "session.script",
                             "--click-after", "5", "691", "512",    // title: the next card
                             "--click-after", "25", "77", "512",    // and back to the spa card
                             "--click-after", "45", "383", "541",   // into the spa
                             "--click-after", "70", "60", "140",    // the toolbar's drawer
                             "--click-after", "100", "60", "230",   // home: the title again
                             "--click-after", "130", "383", "541",  // the spa again
                             "--click-after", "160", "210", "879",  // the shampoo bottle
                             // The bubble tool, still held when the window closes: its place
                             // at the end is the last move's.
                             "--drag-after", "220", "525", "939", "300", "520", "30", "--quit-after", "240"},
                            folder_, {{"SDL_VIDEODRIVER", "offscreen"}});
        lines_ = readLines(folder_ + "/session.script");
    }

    e2e::GameRun replay(const std::vector<std::string>& lines, const std::string& device = "ipad") {
        const std::string name = "replay-" + std::to_string(++replays_) + ".script";
        e2e::writeFile(folder_, name, joinLines(lines));
        return e2e::runGame({"--device", device, "--data-dir", folder_ + "/data-" + std::to_string(replays_),
                             "--headless", "--script", name},
                            folder_);
    }

    /// Index of the first line starting with `prefix` at or after `from`; fails
    /// when none.
    std::size_t find(const std::string& prefix, std::size_t from = 0) const {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (startsWith(lines_[i], prefix)) return i;
        }
        ADD_FAILURE() << "no line starts with '" << prefix << "'";
        return lines_.size() - 1;
    }

    std::string folder_;
    e2e::GameRun run_;
    std::vector<std::string> lines_;
    int replays_ = 0;
};

TEST_F(ReplayTest, theWindowSessionIsRecordedWithAHeaderTouchesAndACheckpointAtEachScreen) {
    ASSERT_EQ(run_.exitCode, 0) << run_.err;
    ASSERT_GE(lines_.size(), 3u);
    EXPECT_EQ(lines_[1].substr(0, 17), "session 768x1024 ") << lines_[1];
    EXPECT_EQ(lines_.back().substr(0, 8), "end 240 ") << lines_.back();
    int checkpoints = 0, downs = 0, moves = 0, ups = 0;
    for (const std::string& line : lines_) {
        checkpoints += startsWith(line, "checkpoint ");
        downs += startsWith(line, "down ");
        moves += startsWith(line, "move ");
        ups += startsWith(line, "up ");
    }
    // The title, the spa, the title, the spa: one checkpoint as each shows.
    EXPECT_GE(checkpoints, 4);
    EXPECT_EQ(downs, 8);
    EXPECT_EQ(ups, 7);
    EXPECT_EQ(moves, 20);
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "down 383 541 0"), lines_.end());
}

TEST_F(ReplayTest, itsReplayReachesEveryCheckpoint) {
    ASSERT_EQ(run_.exitCode, 0) << run_.err;
    const e2e::GameRun run = replay(lines_);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(ReplayTest, aDamagedRecordingFailsNamingTheFrame) {
    ASSERT_EQ(run_.exitCode, 0) << run_.err;
    ASSERT_GE(lines_.size(), 3u);
    // The spa card's press missed: the spa never shows, so the checkpoint after
    // it parts.
    {
        std::vector<std::string> edited = lines_;
        const std::size_t press = find("down 383 541");
        edited[press] = "down 20 20 0";
        const std::size_t parted = find("checkpoint ", press);
        const e2e::GameRun run = replay(edited);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_NE(run.err.find("by frame " + std::to_string(frameOf(lines_[parted])) + ":"), std::string::npos)
            << run.err;
    }
    // One frame too many before a checkpoint.
    {
        std::vector<std::string> edited = lines_;
        const std::size_t frames = find("frames ", find("down 383 541"));
        edited[frames] = "frames " + std::to_string(frameOf(lines_[frames]) + 1);
        const std::size_t next = find("checkpoint ", frames);
        const e2e::GameRun run = replay(edited);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        const long long at = frameOf(lines_[next]);
        EXPECT_NE(run.err.find("this checkpoint is for frame " + std::to_string(at) + ", but the replay is at frame " +
                               std::to_string(at + 1)),
                  std::string::npos)
            << run.err;
    }
    // Cut short: the end line is gone.
    {
        std::vector<std::string> cut(lines_.begin(), lines_.end() - 1);
        const e2e::GameRun run = replay(cut);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_NE(run.err.find("the recording is cut short: it stops at frame 240 "
                               "without its 'end' line"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(ReplayTest, aRecordingFromAnotherDeviceIsRefused) {
    ASSERT_EQ(run_.exitCode, 0) << run_.err;
    const e2e::GameRun run = replay(lines_, "iphone5");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(":2: this recording was made in a 768x1024 window and "
                           "cannot replay in a 640x1136 one; "
                           "replay it with --window 768x1024"),
              std::string::npos)
        << run.err;
}

}  // namespace
