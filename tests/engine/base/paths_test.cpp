// Path helpers: joining, base names, extensions and directory making.
#include "engine/base/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace {

// The string helpers are checked against tables and single examples, and makeDirectories and
// fileExists against a fresh folder under /tmp. joinPath and staysInsideFolder have to agree: a
// name with a leading slash counts as inside because joining folds that slash into the separator.
TEST(PathsTest, JoinPutsExactlyOneSlash) {
    struct Case {
        const char* dir;
        const char* name;
        const char* joined;
    } cases[] = {
        {"a", "b.png", "a/b.png"}, {"a/", "b.png", "a/b.png"}, {"a//", "/b.png", "a/b.png"},
        {"", "b.png", "b.png"},    {"/", "b.png", "/b.png"},   {"/x/y", "sound 4.mp3", "/x/y/sound 4.mp3"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::joinPath(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
}

TEST(PathsTest, StaysInsideFolderSeesEveryWayOut) {
    struct Case {
        const char* name;
        bool inside;
    } cases[] = {
        {"smoke.png", true},          {"a/b/c.png", true},        {"a/../b.png", true},
        {"./a/./b.png", true},        {"a//b.png", true},         {"/a.png", true},  // joinPath keeps it inside
        {"a/..", true},               {"", true},                 {"..", false},
        {"../a.png", false},          {"a/../../b.png", false},   {"./../a.png", false},
        {"../../../../etc/passwd", false}, {"a/b/../../../c", false}, {"/../etc/passwd", false},
        {"..a.png", true},            {"a../b.png", true},        {"...", true},
    };
    // Going by depth, "a/../b.png" runs 1, 0 and stays inside, while "a/../../b.png" runs 1, 0, -1
    // and leaves. Dots climb only when ".." is a whole component, so "..a.png" and "..." are
    // ordinary names.
    for (const Case& c : cases) EXPECT_EQ(engine::staysInsideFolder(c.name), c.inside) << c.name;
}

TEST(PathsTest, BaseNameAndExtension) {
    EXPECT_EQ(engine::baseName("a/b/c.png"), "c.png");
    EXPECT_EQ(engine::baseName("c.png"), "c.png");
    EXPECT_EQ(engine::fileExtension("x.PNG"), "png");
    // Only the last dot of the last component counts, so the one in "dir.d" gives no extension
    // here or in the next case.
    EXPECT_EQ(engine::fileExtension("dir.d/Shawer .plist"), "plist");
    EXPECT_EQ(engine::fileExtension("dir.d/noext"), "");
    EXPECT_EQ(engine::fileExtension(".hidden"), "");
}

TEST(PathsTest, MakeDirectoriesMakesParentsAndFileExistsSeesThem) {
    char pattern[] = "/tmp/glow-paths-XXXXXX";
    // mkdtemp writes the real name over the X's, so pattern must be a writable array, and it names
    // the folder from here on.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string deep = engine::joinPath(pattern, "one/two/three");
    EXPECT_FALSE(engine::fileExists(deep));
    EXPECT_TRUE(engine::makeDirectories(deep));
    EXPECT_TRUE(engine::fileExists(deep));
    EXPECT_TRUE(engine::makeDirectories(deep)) << "an existing directory is fine";
    std::filesystem::remove_all(pattern);
    EXPECT_FALSE(engine::makeDirectories(""));
}

}  // namespace
