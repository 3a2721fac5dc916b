// The assets folder found without --assets: the installed one beside the executable when present,
// else the build tree's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/common/installed_assets.h"
#include "tests/platform/platform_test_support.h"

namespace {

namespace fs = std::filesystem;

struct LocateCase {
    const char* name;
    bool makeInstalled;    // share/glowparlour exists beside bin/
    bool emptyExecutable;  // /proc/self/exe could not be read
    bool expectInstalled;
};

TEST(InstalledAssetsTest, theInstalledFolderWinsOnlyWhenItExists) {
    const LocateCase cases[] = {
        {"installed", true, false, true},
        {"build tree", false, false, false},
        {"unknown executable", true, true, false},
    };
    for (const LocateCase& c : cases) {
        // Each case works in a subfolder of its own name, so the share folder made for "installed"
        // cannot be found by "build tree".
        const fs::path root = fs::path(platform_test::freshTestFolder()) / c.name;
        fs::create_directories(root / "bin");
        if (c.makeInstalled) fs::create_directories(root / "share/glowparlour");
        // No executable is created, since only its path is used: the relative folder is taken from
        // the one holding the executable, so root/bin/glowparlour with ../share/glowparlour has to
        // give root/share/glowparlour with the ".." resolved. An empty path gives no place to
        // start from, and the build folder is returned even though the installed one exists.
        const std::string exe = c.emptyExecutable ? "" : (root / "bin/glowparlour").string();
        const std::string found = platform::locateAssetsDir(exe, "../share/glowparlour", "/build/assets");
        const std::string expected = c.expectInstalled ? (root / "share/glowparlour").string() : "/build/assets";
        EXPECT_EQ(found, expected) << c.name;
    }
}

TEST(InstalledAssetsTest, aFileInTheInstalledPlaceIsNotAFolder) {
    const fs::path root = platform_test::freshTestFolder();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share");
    {
        // An ordinary file under the folder's name, so a check for mere existence would wrongly
        // accept it.
        std::FILE* f = std::fopen((root / "share/glowparlour").c_str(), "w");
        std::fclose(f);
    }
    EXPECT_EQ(platform::locateAssetsDir((root / "bin/glowparlour").string(), "../share/glowparlour", "/b"), "/b");
}

TEST(InstalledAssetsTest, theRunningExecutableIsThisTestProgram) {
    const std::string exe = platform::runningExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::path(exe).is_absolute());
    // This is the file name of the test binary itself, so renaming that binary means changing it
    // here.
    EXPECT_EQ(fs::path(exe).filename(), "platform_tests");
}

}  // namespace
