// Mistakes on the command line and in scripts: each ends with exit status 2 and a message that
// says what was wrong (for a script line: the file, the line number and what was expected), and
// a script with a bad line runs nothing at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/game_process.h"

namespace {

// Drives the game executable with faulty scripts, script files, output paths and options, and
// judges each run from outside: by its exit status, its output text and the files it leaves or
// spares. Two tables feed parameterised tests, one holding a bad script line per row and the other
// a bad argument list, each row paired with a fragment that the error text must contain. The
// remaining tests set up a file system condition first, such as a pipe or an oversized file, and
// then start the game on it. Tests share no state, since each asks for its own folder.
struct BadLineCase {
    const char* name;
    const char* line;
    const char* expected;  // a fragment the message must contain
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// BadLineCase. A failing row then shows its script line instead of the struct's raw bytes.
void PrintTo(const BadLineCase& c, std::ostream* os) { *os << c.line; }

class BadScriptLineTest : public testing::TestWithParam<BadLineCase> {};

TEST_P(BadScriptLineTest, stopsWithTheFileLineAndWhatWasExpected) {
    const BadLineCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    // Line 1 would write a dump; line 2 is a comment; the bad line is line 3.
    e2e::writeFile(folder, "bad.script", std::string("dump early.json\n# a comment\n") + c.line + "\nframes 1\n");
    const auto run = e2e::runGame({"--headless", "--data-dir", folder + "/data", "--script", "bad.script"}, folder);
    EXPECT_EQ(run.exitCode, 2);
    // The number counts physical lines: a parser that skipped the comment when counting would
    // report 2 here.
    EXPECT_NE(run.err.find("bad.script:3:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/early.json")) << "the script ran before its bad line was found";
}

// The lambda makes each row's name part of the test name, so names must be unique and hold only
// letters and digits. On the waits: at 60 frames a second, 1.6e17 seconds still fits a long long,
// but its 9.6e18 frames exceed the limit of about 9.22e18, while 1e19 is past that limit even as
// seconds.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptLineTest,
    testing::Values(BadLineCase{"unknownCommand", "jump 10 20", "unknown command 'jump'"},
                    BadLineCase{"tapMissingY", "tap 10", "expected 'tap X Y'"},
                    BadLineCase{"tapNotANumber", "tap ten 20", "expected 'tap X Y'"},
                    BadLineCase{"downTooManyWords", "down 1 2 3 4", "expected 'down X Y [ID]'"},
                    BadLineCase{"negativeWait", "wait -1", "expected 'wait SECONDS'"},
                    // Waits too long for a frame count: their frame counts are past what llround holds.
                    BadLineCase{"hugeWait", "wait 1e300", "expected 'wait SECONDS'"},
                    BadLineCase{"waitPastLongLong", "wait 1e19", "expected 'wait SECONDS'"},
                    BadLineCase{"waitJustPastLongLong", "wait 1.6e17", "expected 'wait SECONDS'"},
                    BadLineCase{"hugeDrag", "drag 1 2 3 4 1e300", "SECONDS must be a number above 0 and at most 3600"},
                    BadLineCase{"fractionalFrames", "frames 2.5", "expected 'frames N'"},
                    BadLineCase{"dragWithoutTime", "drag 1 2 3 4", "expected 'drag X1 Y1 X2 Y2 SECONDS'"},
                    BadLineCase{"dumpWithoutFile", "dump", "the output file is missing"},
                    BadLineCase{"backgroundWithArgument", "background now", "expected 'background'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptFileTest, missingScriptIsAClearError) {
    const std::string folder = e2e::freshTestFolder();
    const auto run = e2e::runGame({"--headless", "--data-dir", folder + "/data", "--script", "nowhere.script"}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot read script file 'nowhere.script'"), std::string::npos) << run.err;
}

// The word is 1024 * 1024 = 1048576 bytes long. The message must give that full size while the
// entire error output stays below 400 bytes.
TEST(ScriptFileTest, aHugeBadWordIsEchoedCutShort) {
    const std::string folder = e2e::freshTestFolder();
    const std::string word(1024 * 1024, 'w');
    e2e::writeFile(folder, "bad.script", word + " 1 2\n");
    const auto run = e2e::runGame({"--headless", "--data-dir", folder + "/data", "--script", "bad.script"}, folder);
    EXPECT_EQ(run.exitCode, 2);
    // A failure prints only the first 300 characters, so that a message echoing the whole word
    // cannot flood the test log.
    EXPECT_NE(run.err.find("bad.script:1: unknown command 'wwww"), std::string::npos) << run.err.substr(0, 300);
    EXPECT_NE(run.err.find("(1048576 bytes)"), std::string::npos) << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 400u);
}

TEST(ScriptFileTest, aHugeBadOptionIsEchoedCutShort) {
    const std::string folder = e2e::freshTestFolder();
    const std::string name(100 * 1024, 'n');
    // The long text is tried as a device name, as a window size and as an option of its own,
    // because each is echoed by a different message.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--device", name},
                                                 std::vector<std::string>{"--window", name},
                                                 std::vector<std::string>{"--" + name}}) {
        const auto run = e2e::runGame(args, folder);
        EXPECT_EQ(run.exitCode, 2);
        // The fragment stops after four digits so that it fits every case: the name alone is
        // 102400 bytes, and with its two leading dashes 102402.
        EXPECT_NE(run.err.find("...' (1024"), std::string::npos) << run.err.substr(0, 300);
        EXPECT_LT(run.err.size(), 400u);
    }
}

TEST(ScriptFileTest, aHugeScriptIsRefusedWithoutBeingRead) {
    const std::string folder = e2e::freshTestFolder();
    const std::string path = e2e::writeFile(folder, "huge.script", "");
    // The LL suffix matters: 100 << 30 is 107374182400 bytes, which overflows a 32-bit int.
    ASSERT_EQ(::truncate(path.c_str(), 100LL << 30), 0);  // sparse: nothing is written to disk
    const auto run = e2e::runGame({"--headless", "--data-dir", folder + "/data", "--script", "huge.script"}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot read script file 'huge.script': file is larger than"), std::string::npos)
        << run.err;
}

// A plain blocking open of a pipe for reading waits until some writer appears. None ever does
// here, so a game that opened it that way would hang instead of returning an error.
TEST(ScriptFileTest, aNamedPipeAsTheScriptIsRefusedAtOnce) {
    const std::string folder = e2e::freshTestFolder();
    ASSERT_EQ(::mkfifo((folder + "/pipe.script").c_str(), 0600), 0);
    const auto run = e2e::runGame({"--headless", "--data-dir", folder + "/data", "--script", "pipe.script"}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot read script file 'pipe.script'"), std::string::npos) << run.err;
}

TEST(ScriptFileTest, aNamedPipeAsTheSettingsFileReadsAsNoSettings) {
    const std::string folder = e2e::freshTestFolder();
    // mkfifo does not create parent folders, so the data folder must exist before the pipe is
    // placed in it.
    std::filesystem::create_directories(folder + "/data");
    ASSERT_EQ(::mkfifo((folder + "/data/settings.txt").c_str(), 0600), 0);
    const auto run = e2e::runScript(folder, "ipad", "frames 1\ndump state.json\n");
    // Unlike an unreadable script, unreadable settings must not stop the game.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto dump = e2e::readDump(folder + "/state.json");
    int settingsLines = 0;
    for (const auto& line : dump["log"]) {
        const std::string text = line.get<std::string>();
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        if (text.rfind("SettingsStore: cannot read settings file", 0) == 0) ++settingsLines;
    }
    // Exactly one line is wanted: none would hide the problem, and more would mean it is reported
    // repeatedly.
    EXPECT_EQ(settingsLines, 1) << dump["log"];
}

TEST(ScriptFileTest, unwritableOutputNamesTheLineAndThePath) {
    const std::string folder = e2e::freshTestFolder();
    // "blocker" is a file, so nothing can be made inside it.
    e2e::writeFile(folder, "blocker", "x");
    // The loop variable is a std::string so that the + below joins text; with a const char* it
    // would not compile.
    for (const std::string command : {"dump", "shot"}) {
        const auto run = e2e::runScript(folder, "ipad", "frames 1\n" + command + " blocker/out.file\nframes 1\n");
        EXPECT_EQ(run.exitCode, 2) << command;
        EXPECT_NE(run.err.find("play.script:2:"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("blocker/out.file"), std::string::npos) << run.err;
    }
}

TEST(ScriptFileTest, aDumpNeverReplacesWhatIsNotARegularFile) {
    // As root, "dump /dev/full" once turned the device into a plain file; a pipe stands in for it.
    const std::string folder = e2e::freshTestFolder();
    ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
    const auto run = e2e::runScript(folder, "ipad", "frames 1\ndump pipe\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("play.script:2: cannot write dump file 'pipe'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("is not a regular file"), std::string::npos) << run.err;
    // The error text alone would not prove this: a dump finished elsewhere and renamed over the
    // path would leave a regular file in the pipe's place.
    EXPECT_TRUE(std::filesystem::is_fifo(folder + "/pipe"));
}

// Both outputs lie under "a", so the shot must also cope with a parent folder that the dump has
// already made.
TEST(ScriptFileTest, outputsGoIntoFoldersMadeOnDemand) {
    const std::string folder = e2e::freshTestFolder();
    const auto run = e2e::runScript(folder, "ipad", "dump a/b/state.json\nshot a/c/window.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder + "/a/b/state.json"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/a/c/window.png"));
}

struct BadOptionCase {
    const char* name;
    std::vector<std::string> args;
    const char* expected;
};

// Prints the arguments as they would be typed, so a failing row can be repeated by hand.
void PrintTo(const BadOptionCase& c, std::ostream* os) {
    for (const auto& a : c.args) *os << a << ' ';
}

class BadOptionTest : public testing::TestWithParam<BadOptionCase> {};

// The row's arguments are passed on with nothing added, so each row must be wrong by itself.
TEST_P(BadOptionTest, exitsWithStatusTwoAndSaysWhy) {
    const BadOptionCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    const auto run = e2e::runGame(c.args, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
}

// The deviceAndWindow row expects the clash to be reported, not either value. The missingAssets
// row also names a script, "x", that the test never creates, so it requires the assets folder to
// be the problem reported.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptionTest,
    testing::Values(BadOptionCase{"unknownDevice", {"--device", "nokia"}, "unknown device 'nokia'"},
                    BadOptionCase{"deviceWithoutName", {"--device"}, "--device needs a device name"},
                    BadOptionCase{"zeroWidth", {"--window", "0x100"}, "bad window size '0x100'"},
                    BadOptionCase{"sizeWithoutHeight", {"--window", "640"}, "bad window size '640'"},
                    BadOptionCase{"hugeSize", {"--window", "100000x100"}, "bad window size"},
                    BadOptionCase{"deviceAndWindow", {"--device", "ipad", "--window", "10x10"}, "give only one"},
                    BadOptionCase{"unknownOption", {"--fullscreen"}, "unknown option '--fullscreen'"},
                    BadOptionCase{"headlessWithoutScript", {"--headless"}, "--headless needs --script"},
                    BadOptionCase{"missingAssets", {"--assets", "/nonexistent/assets", "--script", "x"},
                                  "assets folder '/nonexistent/assets' not found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpTest, listsTheOptionsAndExitsZero) {
    const std::string folder = e2e::freshTestFolder();
    const auto run = e2e::runGame({"--help"}, folder);
    EXPECT_EQ(run.exitCode, 0);
    // Help is looked for in the standard output, not the error output. The last entry is a device
    // name, so the text must list devices as well as options.
    for (const char* option : {"--device", "--window", "--assets", "--data-dir", "--headless", "--script", "ipad-retina"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
