// The monkey run of the executable on every device size: a few thousand random events pass every
// bound, reach every screen, and the same seed replays the same game to the byte; a bad count or
// seed is refused; a broken bound stops the run with its seed and event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"

namespace {

/// Enough for the random player to reach every screen from the title (checked below) while the
/// whole table runs in seconds; most seeds get to the certificate within it on every size, this
/// one does.
constexpr const char* kEvents = "3000";
constexpr const char* kSeed = "3";
constexpr const char* kScreens[] = {"MainMenu", "GameLayer2", "Makeover", "Dressup", "Certificate"};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

e2e::GameRun runMonkey(const std::string& folder, const std::string& device, const std::string& dump) {
    std::filesystem::create_directories(folder);
    return e2e::runGame({"--monkey", kEvents, "--seed", kSeed, "--device", device, "--data-dir", folder + "/data",
                         "--monkey-dump", dump},
                        folder);
}

class MonkeyTest : public testing::TestWithParam<const char*> {};

TEST_P(MonkeyTest, PassesEveryBoundOnEveryScreenAndReplaysItsSeed) {
    const std::string folder = e2e::freshTestFolder();
    const e2e::GameRun first = runMonkey(folder + "/first", GetParam(), folder + "/first.json");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find(std::string("monkey: seed ") + kSeed + ": " + kEvents + " events passed"), std::string::npos)
        << first.out;
    for (const char* screen : kScreens) {
        EXPECT_NE(first.out.find(std::string(" ") + screen + " "), std::string::npos) << screen << " never reached: " << first.out;
    }

    const e2e::GameRun again = runMonkey(folder + "/again", GetParam(), folder + "/again.json");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::string dump = readText(folder + "/first.json");
    EXPECT_GT(dump.size(), 100u);
    EXPECT_EQ(dump, readText(folder + "/again.json")) << "the same seed must play the same game";
}

INSTANTIATE_TEST_SUITE_P(Devices, MonkeyTest, testing::Values("ipad", "ipad-retina", "iphone5", "iphone5-land"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

TEST(MonkeyOptions, BadCountsSeedsAndMixesAreRefused) {
    const std::string folder = e2e::freshTestFolder();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--monkey", "0"}, "--monkey needs a number of events from 1"},
        {{"--monkey", "-5"}, "--monkey needs a number of events from 1"},
        {{"--monkey", "lots"}, "--monkey needs a number of events from 1"},
        {{"--monkey", "10", "--seed", "x"}, "--seed needs a whole number"},
        {{"--seed", "4"}, "--seed and --monkey-dump go with --monkey N"},
        {{"--monkey", "10", "--script", "play.txt"}, "--monkey and --script both drive the game"},
    };
    for (const Case& c : cases) {
        const e2e::GameRun run = e2e::runGame(c.args, folder);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A bound set below what the title shows is broken by the first event: the run stops there with
// exit 3 and one line naming the seed, the event and the bound, and writes no summary or dump.
TEST(MonkeyBreach, ABrokenBoundStopsTheRunWithTheSeedTheEventAndExit3) {
    const std::string folder = e2e::freshTestFolder();
    const e2e::GameRun run =
        e2e::runGame({"--monkey", "50", "--seed", "7", "--data-dir", folder + "/data", "--monkey-dump", folder + "/dump.json"},
                     folder, {{"GLOWPARLOUR_MONKEY_MAX_NODES", "5"}});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const std::regex breach(R"(^monkey: seed 7 event 1: the running scene has [0-9]+ nodes \(bound 5\)\n$)");
    EXPECT_TRUE(std::regex_search(run.err, breach)) << run.err;
    EXPECT_EQ(run.out.find("events passed"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(folder + "/dump.json"));
}

TEST(MonkeyBreach, ANodeBoundThatIsNotACountIsRefused) {
    const std::string folder = e2e::freshTestFolder();
    for (const char* bound : {"0", "-3", "many", "12x", ""}) {
        SCOPED_TRACE(bound);
        const e2e::GameRun run = e2e::runGame({"--monkey", "5", "--data-dir", folder + "/data"}, folder,
                                              {{"GLOWPARLOUR_MONKEY_MAX_NODES", bound}});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("GLOWPARLOUR_MONKEY_MAX_NODES needs a whole number from 1"), std::string::npos) << run.err;
    }
}

}  // namespace
