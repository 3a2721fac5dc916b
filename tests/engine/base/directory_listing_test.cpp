// Folder listing: every name, and a failing entry (EOVERFLOW on a 32-bit build) reported and
// passed over rather than taken for the end of the folder; a reader that only fails still ends.
#include "engine/base/directory_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"

namespace {

namespace fs = std::filesystem;

// The entries at which the failing reader fails (counted from 0); the reader is a plain function
// pointer, so its plan lives here.
std::vector<int> gFailAt;
int gCalls = 0;
bool gFailForever = false;

struct dirent* failingReader(DIR* dir) {
    const int call = gCalls++;
    if (gFailForever || std::find(gFailAt.begin(), gFailAt.end(), call) != gFailAt.end()) {
        // The real failure moves past the entry it could not report.
        if (!gFailForever) ::readdir(dir);
        errno = EOVERFLOW;
        return nullptr;
    }
    return ::readdir(dir);
}

class DirectoryListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("glow-listing-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) std::ofstream(folder / name) << "x";
        gFailAt.clear();
        gCalls = 0;
        gFailForever = false;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(DirectoryListingTest, FailuresAreReportedAndOnlyTheFailingEntriesAreMissing) {
    // Entries come as ".", "..", and the four files in the system's order; failing at k loses
    // whatever entry k was (possibly "." or ".."), never the rest.
    struct Case {
        const char* name;
        std::vector<int> failAt;
    } cases[] = {{"no failure", {}},
                 {"the first entry", {0}},
                 {"one in the middle", {3}},
                 {"two apart", {1, 4}},
                 {"the last entry", {5}}};
    for (const Case& c : cases) {
        gFailAt = c.failAt;
        gCalls = 0;
        std::vector<std::string> names;
        std::string error;
        const bool complete = engine::listDirectory(folder.string(), names, &error, failingReader);
        EXPECT_EQ(complete, c.failAt.empty()) << c.name;
        if (!c.failAt.empty()) {
            EXPECT_NE(error.find(std::strerror(EOVERFLOW)), std::string::npos) << c.name << ": " << error;
        }
        EXPECT_GE(names.size() + c.failAt.size(), 4u) << c.name;
        EXPECT_LE(names.size(), 4u) << c.name;
        for (const std::string& n : names) EXPECT_TRUE(fs::exists(folder / n)) << c.name << ": " << n;
    }
}

TEST_F(DirectoryListingTest, AReaderThatOnlyFailsEndsTheListing) {
    gFailForever = true;
    std::vector<std::string> names;
    std::string error;
    EXPECT_FALSE(engine::listDirectory(folder.string(), names, &error, failingReader));
    EXPECT_TRUE(names.empty());
    EXPECT_LT(gCalls, 1000);
    EXPECT_FALSE(error.empty());
}

TEST_F(DirectoryListingTest, AMissingFolderIsAnError) {
    std::vector<std::string> names;
    std::string error;
    EXPECT_FALSE(engine::listDirectory((folder / "none").string(), names, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(DirectoryListingTest, StaleTemporariesOfADeadWriterAreCleaned) {
    // A dead writer's temporary (pid 2147483647 is never alive) goes.
    const fs::path target = folder / "settings.txt";
    std::ofstream(folder / "settings.txt.tmp-2147483647-0-0") << "half";
    EXPECT_TRUE(engine::removeStaleTemporaries(target.string()));
    EXPECT_FALSE(fs::exists(folder / "settings.txt.tmp-2147483647-0-0"));
}

TEST_F(DirectoryListingTest, AFolderOfTemporariesThatCannotBeReadIsReported) {
    // A folder that cannot be opened is reported with one log line instead of passing for a
    // clean one.
    // A file where the folder should be: the folder exists as a path but cannot be listed.
    const fs::path notAFolder = folder / "plain";
    std::ofstream(notAFolder) << "x";
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(engine::removeStaleTemporaries((notAFolder / "settings.txt").string(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
