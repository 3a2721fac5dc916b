// The desktop window's still frames (SDL's off-screen driver): while a screen sits still between
// the test mouse's presses, the loop leaves its frames undrawn and sleeps in batches, yet every
// frame still runs and counts. The recording's touches sit at exactly the hooks' frames, the
// frame stats count every frame, and the recording replays headless to the same end state. The
// time-lapse samples still frames on time as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"
#include "tests/support/apng_reader.h"

namespace {

struct Touch {
    std::string word;  // "down" or "up"
    long long framesBefore;
};

/// The recording's presses and releases, each with the number of frames run before it.
std::vector<Touch> touchesOf(const std::string& path, long long* endFrame) {
    std::ifstream in(path);
    std::vector<Touch> touches;
    long long frames = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "frames") {
            long long n = 0;
            words >> n;
            frames += n;
        } else if (word == "down" || word == "up") {
            touches.push_back({word, frames});
        } else if (word == "end") {
            words >> *endFrame;
        }
    }
    return touches;
}

std::map<std::string, double> readFrameStats(const std::string& path) {
    std::map<std::string, double> values;
    std::ifstream in(path);
    std::string key;
    double value = 0;
    while (in >> key >> value) values[key] = value;
    return values;
}

struct StillCase {
    const char* name;
    std::vector<std::string> hooks;
    int quitAfter;
    /// The touches the recording must hold, at these frames.
    std::vector<Touch> touches;
    /// Frames that must have been left undrawn, at least (the still stretches less a margin).
    int undrawnAtLeast;
};

void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class DesktopStillFramesTest : public testing::TestWithParam<StillCase> {};

TEST_P(DesktopStillFramesTest, stillFramesRunUndrawnAndTheRecordingReplaysExactly) {
    const StillCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    std::vector<std::string> args{"--device",       "ipad",      "--data-dir", folder + "/data",
                                  "--record",       "s.script",  "--frame-stats", "stats.txt",
                                  "--quit-after",   std::to_string(c.quitAfter)};
    args.insert(args.end(), c.hooks.begin(), c.hooks.end());
    const e2e::GameRun run = e2e::runGame(args, folder, {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto stats = readFrameStats(folder + "/stats.txt");
    ASSERT_EQ(stats.count("frames_undrawn"), 1u);
    EXPECT_EQ(stats.at("frames_run"), c.quitAfter);
    EXPECT_GE(stats.at("frames_undrawn"), c.undrawnAtLeast);
    EXPECT_LT(stats.at("frames_undrawn"), c.quitAfter);

    long long endFrame = -1;
    const std::vector<Touch> touches = touchesOf(folder + "/s.script", &endFrame);
    EXPECT_EQ(endFrame, c.quitAfter);
    ASSERT_EQ(touches.size(), c.touches.size());
    for (std::size_t i = 0; i < touches.size(); ++i) {
        EXPECT_EQ(touches[i].word, c.touches[i].word) << "touch " << i;
        EXPECT_EQ(touches[i].framesBefore, c.touches[i].framesBefore) << "touch " << i << " (" << touches[i].word << ")";
    }

    // The replay checks each checkpoint's frame and state hash, and the end's.
    const e2e::GameRun replay = e2e::runGame(
        {"--device", "ipad", "--data-dir", folder + "/replay-data", "--headless", "--script", "s.script"}, folder);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
}

// A press before frame N comes after N - 1 frames; its release after N.
INSTANTIATE_TEST_SUITE_P(
    Hooks, DesktopStillFramesTest,
    testing::Values(
        // The title's next card twice, with a long still stretch between and after.
        StillCase{"titleClicksApart",
                  {"--click-after", "5", "691", "512", "--click-after", "100", "691", "512"},
                  150,
                  {{"down", 4}, {"up", 5}, {"down", 99}, {"up", 100}},
                  100},
        // Presses one frame apart after a still stretch, and the run quitting in another.
        StillCase{"clicksBackToBack",
                  {"--click-after", "37", "691", "512", "--click-after", "39", "77", "512"},
                  90,
                  {{"down", 36}, {"up", 37}, {"down", 38}, {"up", 39}},
                  50},
        // A drag over the still title: its press and release where the hook puts them (the drag
        // sets the title moving, so only the stretch before it is sure to be still).
        StillCase{"aDragOverTheTitle",
                  {"--drag-after", "40", "300", "300", "500", "600", "12"},
                  110,
                  {{"down", 39}, {"up", 52}},
                  30}),
    [](const auto& info) { return std::string(info.param.name); });

// Played to the make-up (the time-lapse starts), through the dress-up to the certificate's photo
// button, with still stretches whose ends fall off the time-lapse's half-second grid: the samples
// are still taken on the grid during the stretches, so every frame of the time-lapse but the one
// the certificate ends lasts whole steps of it.
TEST(DesktopStillFramesTimeLapse, stillStretchesAreSampledOnTime) {
    const std::string folder = e2e::freshTestFolder();
    const std::string pictures = folder + "/pictures";
    const struct {
        int frame, x, y;
    } clicks[] = {{5, 691, 512},   {15, 383, 541},  {97, 710, 140},  {122, 710, 140}, {187, 710, 140},
                  {197, 710, 140}, {207, 710, 140}, {227, 710, 140}, {307, 690, 198}};
    std::vector<std::string> args{"--device", "ipad", "--data-dir", folder + "/data", "--quit-after", "380"};
    for (const auto& c : clicks) {
        args.push_back("--click-after");
        for (const int v : {c.frame, c.x, c.y}) args.push_back(std::to_string(v));
    }
    const auto run = e2e::runGame(args, folder, {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_PICTURES_DIR", pictures}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u) << run.err;
    std::ifstream file(pictures + "/" + names[0], std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const testsupport::ApngRead lapse = testsupport::readApng(bytes);
    ASSERT_EQ(lapse.error, "");
    ASSERT_GE(lapse.frames.size(), 4u);
    // The frame before the last ends at the certificate's first frame, which is not on the grid.
    double total = 0;
    for (std::size_t i = 0; i < lapse.frames.size(); ++i) {
        total += lapse.frames[i].delaySeconds();
        if (i + 2 == lapse.frames.size()) continue;
        const double steps = lapse.frames[i].delaySeconds() / 0.5;
        EXPECT_NEAR(steps, std::round(steps), 0.02) << "frame " << i << " lasts " << lapse.frames[i].delaySeconds() << " s";
    }
    // From the make-up's first frame to the certificate's, about 4 s of game time.
    EXPECT_GE(total, 3.0);
}

}  // namespace
