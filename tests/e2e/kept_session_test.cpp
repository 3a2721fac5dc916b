// A monkey run that breaks a bound keeps its session so far in the state folder, and that file
// replays headless through every checkpoint up to the breach, where it stops as a recording cut
// short (it has no end line); a run that passes keeps nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/game_process.h"

namespace {

TEST(KeptSessionTest, aMonkeyBreachKeepsTheSessionAndItReplaysUpToTheBreach) {
    const struct {
        const char* name;
        const char* maxNodes;
        bool kept;
    } cases[] = {
        {"a breach", "40", true},
        {"no breach", "100000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = e2e::freshTestFolder() + "/" + (c.kept ? "breach" : "pass");
        std::filesystem::create_directories(folder);
        const e2e::GameRun run = e2e::runGame({"--monkey", "400", "--seed", "4", "--data-dir", folder + "/data"},
                                              folder, {{"GLOWPARLOUR_MONKEY_MAX_NODES", c.maxNodes}});
        const std::string kept = folder + "/state/glowparlour/last-session.script";
        EXPECT_EQ(run.exitCode, c.kept ? 3 : 0) << run.err;
        EXPECT_EQ(std::filesystem::exists(kept), c.kept);
        if (!c.kept) continue;
        EXPECT_NE(run.out.find("monkey: the session so far is kept in " + kept), std::string::npos) << run.out;
        const e2e::GameRun replay =
            e2e::runGame({"--headless", "--script", kept, "--data-dir", folder + "/replay-data"}, folder);
        EXPECT_EQ(replay.exitCode, 3) << replay.err;
        // Every checkpoint matched: the last one that did is the frame where the recording stops.
        const std::regex stop(R"(the recording is cut short: it stops at frame ([0-9]+) without its 'end' line )"
                              R"(\(the replay matched it up to frame ([0-9]+)\))");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(replay.err, m, stop)) << replay.err;
        EXPECT_GT(std::stoll(m[1].str()), 0);
        EXPECT_EQ(m[1].str(), m[2].str());
    }
}

}  // namespace
