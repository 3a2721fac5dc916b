// The window's remembered size and full-screen state: the record written is read back, a missing
// one is nothing, and a corrupt or unreadable one is nothing with one log line, never a guess.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "platform/desktop/window_state.h"
#include "tests/platform/platform_test_support.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the newlines as given on every platform, and the stream closes on return, so a
// read that follows finds the whole text on disk.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

TEST(WindowStateTest, whatIsWrittenIsReadBack) {
    const std::string folder = platform_test::freshTestFolder();
    // The sides run from 1 up to kMaxRememberedSide, so both ends of the accepted range must
    // survive the trip, in a window and in full screen.
    const platform::WindowState states[] = {
        {{768, 1024}, {768, 1024}, false},
        {{640, 1136}, {1, 1}, true},
        {{1536, 2048}, {platform::kMaxRememberedSide, 333}, false},
    };
    for (const platform::WindowState& state : states) {
        // The path is the same in each round, so the second and third writes must also replace the
        // record left by the round before.
        const std::string path = folder + "/" + platform::kWindowStateFile;
        ASSERT_TRUE(platform::writeWindowState(path, state));
        const auto back = platform::readWindowState(path);
        ASSERT_TRUE(back.has_value()) << platform::formatWindowState(state);
        EXPECT_EQ(*back, state) << platform::formatWindowState(state);
    }
}

// Most bad texts are the good record with one thing changed, so a failing name points at the rule
// that broke. Without its last newline a record counts as cut short, even though every value is
// there. "sizes" catches a match on the start of a word only, 16385 lies just outside the accepted
// range, and 99999999999 does not fit in 32 bits.
TEST(WindowStateTest, onlyAWholeGoodRecordIsRead) {
    const struct {
        const char* name;
        const char* text;
        bool good;
    } cases[] = {
        {"windowed", "device 768 1024\nsize 800 1000\nfullscreen 0\n", true},
        {"fullscreen", "device 768 1024\nsize 800 1000\nfullscreen 1\n", true},
        {"empty", "", false},
        {"noLastNewline", "device 768 1024\nsize 800 1000\nfullscreen 0", false},
        {"noDevice", "size 800 1000\nfullscreen 0\n", false},
        {"sizeOnly", "device 768 1024\nsize 800 1000\n", false},
        {"extraLine", "device 768 1024\nsize 800 1000\nfullscreen 0\nmore\n", false},
        {"linesSwapped", "device 768 1024\nfullscreen 0\nsize 800 1000\n", false},
        {"zeroWidth", "device 768 1024\nsize 0 1000\nfullscreen 0\n", false},
        {"zeroDevice", "device 0 1024\nsize 800 1000\nfullscreen 0\n", false},
        {"negativeHeight", "device 768 1024\nsize 800 -5\nfullscreen 0\n", false},
        {"tooWide", "device 768 1024\nsize 16385 1000\nfullscreen 0\n", false},
        {"overflow", "device 768 1024\nsize 99999999999 1000\nfullscreen 0\n", false},
        {"notANumber", "device 768 1024\nsize wide 1000\nfullscreen 0\n", false},
        {"trailingJunk", "device 768 1024\nsize 800 1000x\nfullscreen 0\n", false},
        {"oneSide", "device 768 1024\nsize 800\nfullscreen 0\n", false},
        {"wordRunOn", "device 768 1024\nsizes 800 1000\nfullscreen 0\n", false},
        {"fullscreenTwo", "device 768 1024\nsize 800 1000\nfullscreen 2\n", false},
        {"fullscreenWord", "device 768 1024\nsize 800 1000\nfullscreen yes\n", false},
        {"carriageReturns", "device 768 1024\r\nsize 800 1000\r\nfullscreen 0\r\n", false},
        {"binary", "\x89PNG\r\n\x1a\n", false},
    };
    for (const auto& c : cases) {
        const auto state = platform::parseWindowState(c.text);
        EXPECT_EQ(state.has_value(), c.good) << c.name;
    }
    // The four numbers all differ, so a parser that swaps width with height, or device with size,
    // fails here; the table above checks only whether a record is accepted.
    const auto full = platform::parseWindowState("device 640 1136\nsize 800 1000\nfullscreen 1\n");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->device.width, 640);
    EXPECT_EQ(full->device.height, 1136);
    EXPECT_EQ(full->size.width, 800);
    EXPECT_EQ(full->size.height, 1000);
    EXPECT_TRUE(full->fullscreen);
}

TEST(WindowStateTest, aMissingRecordIsNothingAndSaysNothing) {
    engine::LogCapture log;
    // The folder is new and nothing is written to it, which is how a first start looks: no record,
    // and no reason to log.
    EXPECT_FALSE(platform::readWindowState(platform_test::freshTestFolder() + "/window-state").has_value());
    EXPECT_TRUE(log.lines().empty());
}

TEST(WindowStateTest, aCorruptOrUnreadableRecordIsNothingWithOneLogLine) {
    const std::string folder = platform_test::freshTestFolder();
    const struct {
        const char* name;
        bool asFolder;
        // A std::string here, unlike the table of the parse test, because the huge case builds its
        // 100000 digits at run time.
        std::string text;
    } cases[] = {
        {"corrupt", false, "device 768 1024\nsize 800 banana\nfullscreen 0\n"},
        {"huge", false, std::string(100000, '7')},
        {"aFolderInItsPlace", true, ""},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        if (c.asFolder) {
            fs::create_directories(path);
        } else {
            writeText(path, c.text);
        }
        // Made anew for each case and after the file is in place, so the count covers this one
        // read and no line carries over from the case before.
        engine::LogCapture log;
        EXPECT_FALSE(platform::readWindowState(path).has_value()) << c.name;
        EXPECT_EQ(log.textsWithTag("desktop").size(), 1u) << c.name;
    }
}

TEST(WindowStateTest, aFailedWriteSaysSoAndKeepsTheOldRecord) {
    const std::string folder = platform_test::freshTestFolder();
    engine::LogCapture log;
    EXPECT_FALSE(platform::writeWindowState(folder + "/no/such/folder/window-state", {{768, 1024}, {800, 600}, false}));
    // Counted before the second failing write, which runs under the same capture and could add
    // lines of its own.
    EXPECT_EQ(log.textsWithTag("desktop").size(), 1u);

    // A folder where the record should be is never replaced.
    const std::string path = folder + "/window-state";
    fs::create_directories(path);
    // The write must report failure here, and the check after it shows that the folder was not
    // removed to make room for a file.
    EXPECT_FALSE(platform::writeWindowState(path, {{768, 1024}, {800, 600}, false}));
    EXPECT_TRUE(fs::is_directory(path));
}

}  // namespace
