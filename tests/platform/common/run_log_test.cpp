// The run's log file: where it goes by the environment, the last run kept as game.log.1 and the
// one before dropped, lines written as stderr shows them and at once, the size limit with its one
// closing line, and the places it refuses to write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "platform/common/run_log.h"
#include "tests/platform/platform_test_support.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as a failure, so tests that care
// whether a file exists ask fs::exists.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream closes when the function returns, so the text is in the file before the log under
// test is opened.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// With the fixed tag, a Debug line of text T is expected in the file as "D/tag: T" and a newline,
// eight bytes more than T.
engine::LogLine line(const std::string& text, engine::LogLevel level = engine::LogLevel::Debug) {
    return {level, "tag", text};
}

/// Sets or clears an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // no longer hold once setenv or unsetenv runs. A null value clears the variable, while "" sets
    // it to empty. The name is kept as a pointer only, so it must outlive this object, as the
    // literals used here do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist before, so it is removed again
        // instead of being left set to "".
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RunLogTest, theFolderFollowsXdgStateHomeElseTheHome) {
    const struct {
        const char* name;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"xdgSet", "/state/here", "/home/player", "/state/here/glowparlour"},
        {"xdgRelativeIsIgnored", "state", "/home/player", "/home/player/.local/state/glowparlour"},
        {"xdgEmpty", "", "/home/player", "/home/player/.local/state/glowparlour"},
        {"xdgUnset", nullptr, "/home/player", "/home/player/.local/state/glowparlour"},
    };
    for (const auto& c : cases) {
        // Both variables are put back at the end of each turn, so no case sees the values of the
        // one before. Only an absolute XDG_STATE_HOME counts: "state" is passed over just like an
        // empty or unset one, and the folder is then built from HOME.
        ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::defaultLogDirectory(), c.expected) << c.name;
    }
}

TEST(RunLogTest, openingKeepsTheLastRunAsGameLog1AndDropsTheOneBefore) {
    const struct {
        const char* name;
        const char* current;   // game.log before opening (null: none)
        const char* previous;  // game.log.1 before opening
        const char* kept;      // game.log.1 after (null: none)
    } cases[] = {
        {"firstRun", nullptr, nullptr, nullptr},
        {"secondRun", "last run\n", nullptr, "last run\n"},
        {"laterRun", "last run\n", "run before\n", "last run\n"},
        {"onlyAnOldOne", nullptr, "run before\n", "run before\n"},
    };
    // In "laterRun" the old game.log takes the place of game.log.1, so "run before" is gone. In
    // "onlyAnOldOne" there is no game.log to move, and the older file must stay as it is instead
    // of being dropped.
    for (const auto& c : cases) {
        const fs::path dir = fs::path(platform_test::freshTestFolder()) / c.name;
        fs::create_directories(dir);
        // Null leaves the file out altogether, which is a different start from an empty file.
        if (c.current) writeText(dir / "game.log", c.current);
        if (c.previous) writeText(dir / "game.log.1", c.previous);
        std::string error;
        auto log = platform::RunLog::open(dir.string(), platform::kMaxRunLogBytes, &error);
        ASSERT_TRUE(log) << c.name << ": " << error;
        EXPECT_EQ(log->path(), (dir / "game.log").string()) << c.name;
        EXPECT_EQ(readText(dir / "game.log"), "") << c.name;
        EXPECT_EQ(fs::exists(dir / "game.log.1"), c.kept != nullptr) << c.name;
        if (c.kept) {
            EXPECT_EQ(readText(dir / "game.log.1"), c.kept) << c.name;
        }
    }
}

TEST(RunLogTest, linesAreWrittenAsStderrShowsThemAndAtOnce) {
    // None of these nested folders exists yet, so open has to create the whole chain.
    const fs::path dir = fs::path(platform_test::freshTestFolder()) / "made/on/first/use";
    auto log = platform::RunLog::open(dir.string());
    ASSERT_TRUE(log);
    log->write(line("window 768x1024"));
    log->write(line("cannot read x.png", engine::LogLevel::Warn));
    // Read while the log is still open: nothing waits in a buffer.
    EXPECT_EQ(readText(dir / "game.log"), "D/tag: window 768x1024\nW/tag: cannot read x.png\n");
}

TEST(RunLogTest, aRunThatReachesTheLimitSaysSoOnceAndWritesNoMore) {
    const fs::path dir = platform_test::freshTestFolder();
    constexpr std::size_t kLimit = 100;
    auto log = platform::RunLog::open(dir.string(), kLimit);
    ASSERT_TRUE(log);
    const engine::LogLine eleven = line("123");  // "D/tag: 123\n": 11 bytes
    // Nine lines of 11 bytes make 99, which still fits the limit of 100.
    for (int i = 0; i < 9; ++i) log->write(eleven);
    EXPECT_EQ(readText(dir / "game.log").size(), 99u);
    // A tenth line would bring the file to 110 bytes, so it is left out whole and the closing note
    // is written in its place. The note itself goes past the limit.
    log->write(eleven);
    // Once the note is written the log stays shut: these lines add neither their text nor a second
    // note.
    log->write(line("later"));
    log->write(line("x"));
    const std::string text = readText(dir / "game.log");
    const std::string note =
        "W/log: the log stops here: it reached its limit of 100 bytes (the rest went to stderr only)\n";
    ASSERT_GE(text.size(), note.size());
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += "D/tag: 123\n";
    EXPECT_EQ(text.substr(0, 99), nine);
    // Comparing everything after byte 99 with the note proves that it appears once and that
    // nothing follows it.
    EXPECT_EQ(text.substr(99), note);
    EXPECT_EQ(text.find("later"), std::string::npos);
}

TEST(RunLogTest, itRefusesPlacesThatAreNotItsOwnFiles) {
    const fs::path root = platform_test::freshTestFolder();
    const struct {
        // The folder is not made in advance, because one case needs a plain file in its place. The
        // lambdas capture nothing, which lets them convert to this function pointer.
        const char* name;
        void (*prepare)(const fs::path& dir);
    } cases[] = {
        {"aLinkInTheLogsPlace",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             writeText(dir / "elsewhere", "not the log\n");
             fs::create_symlink(dir / "elsewhere", dir / "game.log");
         }},
        {"aFolderInTheLogsPlace", [](const fs::path& dir) { fs::create_directories(dir / "game.log"); }},
        {"aFolderInTheLastRunsPlace",
         [](const fs::path& dir) {
             fs::create_directories(dir / "game.log.1");
             writeText(dir / "game.log", "last run\n");
         }},
        {"aFileInTheFoldersPlace",
         [](const fs::path& dir) {
             fs::create_directories(dir.parent_path());
             writeText(dir, "a file\n");
         }},
    };
    for (const auto& c : cases) {
        const fs::path dir = root / c.name / "logs";
        c.prepare(dir);
        std::string error;
        // The log comes back empty and the reason is in error, which is declared anew for each
        // case so that an earlier message cannot pass for this one.
        EXPECT_FALSE(platform::RunLog::open(dir.string(), platform::kMaxRunLogBytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The link's target was not written through.
    EXPECT_EQ(readText(root / "aLinkInTheLogsPlace/logs/elsewhere"), "not the log\n");
    // A last run that cannot be moved aside has to survive: the refusal comes before game.log is
    // emptied.
    EXPECT_EQ(readText(root / "aFolderInTheLastRunsPlace/logs/game.log"), "last run\n");
    std::string error;
    EXPECT_FALSE(platform::RunLog::open("", platform::kMaxRunLogBytes, &error));
    EXPECT_FALSE(error.empty());
}

TEST(RunLogTest, theTeeSendsTheEnginesLogIntoTheFile) {
    const fs::path dir = platform_test::freshTestFolder();
    auto log = platform::RunLog::open(dir.string());
    ASSERT_TRUE(log);
    platform::teeLogInto(*log);
    engine::log(engine::LogLevel::Info, "desktop", "window %dx%d", 640, 1136);
    // The sink is set back while the log is still alive, so that later engine lines do not go to a
    // log that has been destroyed. The debug line after it proves that the file no longer receives
    // anything.
    engine::setLogSink(engine::stderrLogSink);
    engine::logDebug("desktop", "after the tee");
    EXPECT_EQ(readText(dir / "game.log"), "I/desktop: window 640x1136\n");
}

}  // namespace
