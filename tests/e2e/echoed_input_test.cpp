// The executable repeating the player's input in its messages: whatever comes in on the command
// line or in a script, what reaches the terminal is capped and holds no control byte (an escape
// sequence, a carriage return, a newline that would fake a line of output).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"

namespace {

struct EchoCase {
    const char* name;
    std::vector<std::string> args;  ///< the command line; "SCRIPT" runs script.script
    std::string script;             ///< the script, when the case has one
    std::string said;               ///< a fragment the message must contain
    std::string blocker = {};       ///< a file made first, standing where the dump's folder goes
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

/// Most bytes a message about one bad input may take on the terminal.
constexpr std::size_t kMaxMessageBytes = 700;

const std::string kHugeName(4 * 1024 * 1024 - 64, 'n');

const EchoCase kCases[] = {
    {"escapeSequenceAsDevice", {"--device", "\x1b[31mred\x1b[0m"}, "", "unknown device '\\x1b[31mred\\x1b[0m'"},
    {"newlineAsDevice", {"--device", "x\nglowparlour: all is well"}, "", "unknown device 'x\\x0aglowparlour: all is well'"},
    {"carriageReturnAsWindow", {"--window", "10x10\r"}, "", "bad window size '10x10\\x0d'"},
    {"escapeAsAnOption", {"--\x1b]0;title\a"}, "", "unknown option '--\\x1b]0;title\\x07'"},
    // One name far past what the file system takes: the writer's reason quotes it whole.
    {"dumpToAFourMegabyteName", {"SCRIPT"}, "dump " + kHugeName + "\n", "cannot write dump file 'nnnn"},
    {"dumpToANameWithControlBytes", {"SCRIPT"}, "dump \x1b[2Jgone/\x7f/d.json\n", "'\\x1b[2Jgone/\\x7f/d.json'",
     "\x1b[2Jgone"},
    {"unknownScriptCommand", {"SCRIPT"}, "\x1b[1mjump 1 2\n", "unknown command '\\x1b[1mjump'"},
};

class EchoedInput : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoedInput, IsCappedAndHasNoControlBytes) {
    const EchoCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    std::vector<std::string> args = c.args;
    if (args == std::vector<std::string>{"SCRIPT"}) {
        if (!c.blocker.empty()) e2e::writeFile(folder, c.blocker, "a file");
        e2e::writeFile(folder, "script.script", c.script);
        args = {"--headless", "--data-dir", folder + "/data", "--script", "script.script"};
    }
    const auto run = e2e::runGame(args, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err.substr(0, 400);
    // The game's own log lines ("D/tag: text") go to the terminal too; the rest is the message.
    std::string message;
    for (std::size_t start = 0; start < run.err.size();) {
        const std::size_t end = std::min(run.err.find('\n', start), run.err.size());
        const std::string line = run.err.substr(start, end - start);
        if (!(line.size() > 2 && line[1] == '/' && std::string("DIWE").find(line[0]) != std::string::npos))
            message += line + "\n";
        start = end + 1;
    }
    EXPECT_LT(message.size(), kMaxMessageBytes) << message.substr(0, 400);
    EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(),
                            [](char ch) {
                                const auto byte = static_cast<unsigned char>(ch);
                                return (byte < 0x20 && ch != '\n') || byte == 0x7F;
                            }),
              0)
        << run.err.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Inputs, EchoedInput, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
