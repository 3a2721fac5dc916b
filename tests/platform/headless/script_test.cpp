// The headless script parser: every command with its arguments, line numbers, comments and
// blank lines. Bad lines are tested through the executable (tests/e2e/script_errors_test.cpp).
#include <gtest/gtest.h>

#include "platform/headless/script.h"

namespace {

// Feeds script text to parseScript and inspects the commands it returns, or the error text when it
// returns nothing. The result must be tested before it is dereferenced, hence the ASSERT_TRUE
// ahead of each look at the commands. Times are given in seconds and stored as whole frames at 60
// per second, so the expectations are frame counts.
TEST(ScriptParserTest, readsEveryCommandWithItsArguments) {
    std::string error;
    const auto script = platform::parseScript(
        "down 1 2\nmove 3.5 4 7   # finger 7\nup 5 6 7\ntap 10 20\ndrag 0 0 100 50 0.5\nwait 0.51\n"
        "frames 3\ndump out/my dump.json\nshot a.png\nbackground\nforeground\n",
        "t.script", error);
    ASSERT_TRUE(script) << error;
    using Kind = platform::ScriptCommand::Kind;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0].kind, Kind::Down);
    // A touch command without a finger number means finger 0.
    EXPECT_EQ(c[0].touchId, 0);
    EXPECT_EQ(c[1].kind, Kind::Move);
    EXPECT_FLOAT_EQ(c[1].x1, 3.5f);
    EXPECT_EQ(c[1].touchId, 7);
    EXPECT_EQ(c[1].line, 2);
    EXPECT_EQ(c[4].kind, Kind::Drag);
    EXPECT_EQ(c[4].frames, 30);
    EXPECT_FLOAT_EQ(c[4].x2, 100.0f);
    EXPECT_EQ(c[5].frames, 31);  // round(0.51 * 60)
    EXPECT_EQ(c[6].frames, 3);
    // The path runs to the end of the line, so a space inside it is kept.
    EXPECT_EQ(c[7].path, "out/my dump.json");
    EXPECT_EQ(c[9].kind, Kind::Background);
}

TEST(ScriptParserTest, blankLinesCommentsAndCarriageReturnsAreSkipped) {
    std::string error;
    const auto script = platform::parseScript("# header\r\n\r\n   \n\tframes 1\r\n# end", "t", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 1u);
    // Skipped lines still count: the header, the empty line and the line of spaces are 1 to 3.
    EXPECT_EQ(script->commands[0].line, 4);
}

TEST(ScriptParserTest, timesUpToAnHourAreKeptAndLongerOnesRefused) {
    struct Case {
        const char* line;
        long long frames;  // -1: the line is refused
    };
    // The limit applies to the rounded frame count: 3600.008 * 60 = 216000.48 rounds to 216000 and
    // passes, 3600.009 * 60 = 216000.54 rounds to 216001 and fails. 1.6e17 fits a long long as
    // seconds but not once multiplied by 60, so the range must be checked before converting to an
    // integer.
    const Case cases[] = {
        {"wait 3600", 216000},          {"wait 3600.008", 216000}, {"wait 3600.009", -1},
        {"wait 1e6", -1},               {"wait 1.6e17", -1},       {"wait 1e19", -1},
        {"wait 1e300", -1},             {"drag 0 0 1 1 3600", 216000}, {"drag 0 0 1 1 3601", -1},
        {"drag 0 0 1 1 1.6e17", -1},    {"drag 0 0 1 1 1e300", -1},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto script = platform::parseScript(c.line, "t.script", error);
        if (c.frames < 0) {
            EXPECT_FALSE(script) << c.line;
            // rfind from position 0 is a prefix test: the message must start with the script's
            // name and line.
            EXPECT_EQ(error.rfind("t.script:1: ", 0), 0u) << c.line << ": " << error;
        } else {
            ASSERT_TRUE(script) << c.line << ": " << error;
            EXPECT_EQ(script->commands.at(0).frames, c.frames) << c.line;
        }
    }
}

}  // namespace
