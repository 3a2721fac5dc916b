// The session keeper: --record's file at the end of the run, the state folder's copy when a check
// breaks, and the same copy written from the signal handler when the process dies of a fatal
// signal (in a child process, as a crash would).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/atomic_file.h"
#include "platform/common/session_keeper.h"
#include "tests/platform/platform_test_support.h"

namespace {

using platform::SessionKeeper;
using platform::SessionRecorder;

// The touch falls between two frames, so the text holds the first frame with its checkpoint, the
// "down" line, and one frame not yet written out, which shows as "frames 1" once something closes
// the text. The fixed hash 42 is printed as 16 hex digits, 000000000000002a.
std::unique_ptr<SessionRecorder> recorderWithOneTouch() {
    auto recorder = std::make_unique<SessionRecorder>(768, 1024, 5, 1 << 16, [] { return std::uint64_t{42}; });
    recorder->frameRan("Title");
    recorder->touch(engine::TouchPhase::Began, 0, {383, 541});
    recorder->frameRan("Title");
    return recorder;
}

// A failed read is reported here but does not stop the test, and the caller goes on with whatever
// text was read.
std::string readText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(engine::readWholeFile(path, text, nullptr, 1 << 20)) << path;
    return text;
}

TEST(SessionKeeperTest, writesTheRecordingWhereEachCaseAsks) {
    const std::string folder = platform_test::freshTestFolder();
    const struct {
        const char* name;
        bool finish;
        const char* file;
        const char* tail;
    } cases[] = {
        {"--record at the end", true, "out/session.script", "end 2 000000000000002a\n"},
        {"a broken check", false, "state/last-session.script", "frames 1\n# monkey: seed 1 event 9: too many nodes\n"},
    };
    for (const auto& c : cases) {
        const std::string record = folder + "/out/session.script";
        const std::string kept = folder + "/state/last-session.script";
        // Both folders are removed before each case, so the keeper has to create the one it writes
        // into, and the last check of the loop cannot be misled by a file from the case before.
        std::filesystem::remove_all(folder + "/out");
        std::filesystem::remove_all(folder + "/state");
        SessionKeeper keeper(recorderWithOneTouch(), record, kept);
        std::string why;
        if (c.finish) {
            EXPECT_TRUE(keeper.finish(&why)) << why;
        } else {
            // The report is added as a "#" line after the pending frames, and no end line is
            // written.
            EXPECT_TRUE(keeper.keepForReport("monkey: seed 1 event 9: too many nodes", &why)) << why;
        }
        const std::string text = readText(folder + "/" + c.file);
        EXPECT_NE(text.find("session 768x1024 5\n"), std::string::npos) << c.name;
        EXPECT_NE(text.find("down 383 541 0\n"), std::string::npos) << c.name;
        // Without this check a text shorter than the tail would wrap the unsigned subtraction
        // below, and substr would throw.
        ASSERT_GE(text.size(), std::string(c.tail).size()) << c.name;
        EXPECT_EQ(text.substr(text.size() - std::string(c.tail).size()), c.tail) << c.name;
        // Only the file the case asked for.
        EXPECT_EQ(std::filesystem::exists(c.finish ? kept : record), false) << c.name;
    }
}

TEST(SessionKeeperTest, aRecordingThatCannotBeWrittenSaysSo) {
    const std::string folder = platform_test::freshTestFolder();
    engine::writeFileAtomically(folder + "/file", std::string("not a folder"));
    // The record path runs through an ordinary file, so its folder cannot be created. The empty
    // second path means that there is no state folder, which keepForReport answers with a fixed
    // reason that replaces the one left in why by finish.
    SessionKeeper keeper(recorderWithOneTouch(), folder + "/file/session.script", "");
    std::string why;
    EXPECT_FALSE(keeper.finish(&why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(keeper.keepForReport("breach", &why));
    EXPECT_EQ(why, "there is no state folder to keep it in");
}

TEST(SessionKeeperDeathTest, aFatalSignalKeepsTheRecordingSoFar) {
    // In this style gtest starts the test program again for the child, which runs this test from
    // its top to reach the statement below. The lines before it therefore run in both processes
    // and must give the same path, or the parent would look for the recording in the wrong place.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = platform_test::freshTestFolder();
    const std::string kept = folder + "/state/last-session.script";
    // Nothing but the constructor runs before the signal, so constructing a keeper has to be
    // enough to arm the handler. The child must also die of SIGABRT itself: a handler that saved
    // the file and then exited normally would fail here.
    EXPECT_EXIT(
        {
            SessionKeeper keeper(recorderWithOneTouch(), "", kept);
            std::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const std::string text = readText(kept);
    // The frame still pending at the crash is written out as well, so a replay gets as far as the
    // game did.
    EXPECT_NE(text.find("down 383 541 0\nframes 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# the game crashed here (fatal signal)\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nend "), std::string::npos) << text;
}

}  // namespace
