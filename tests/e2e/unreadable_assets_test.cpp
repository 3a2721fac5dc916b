// An assets folder that is there but cannot be read stops the start-up with a message naming the
// folder and the reason, and a non-zero exit, instead of a game made of placeholders. Run as
// another user (nobody) when the tests run as root, since root reads whatever the modes say.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/app/asset_check.h"
#include "tests/e2e/game_process.h"

namespace {

namespace fs = std::filesystem;

struct AssetsCase {
    const char* name;
    fs::perms folderModes;
    bool pictureReadable;
    bool soundReadable;
    bool starts;
    const char* reason;  ///< a part of the message when it does not start
};

void PrintTo(const AssetsCase& c, std::ostream* os) { *os << c.name; }

constexpr fs::perms kOpen = fs::perms::all;
constexpr fs::perms kListOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

const AssetsCase kCases[] = {
    {"readable", kOpen, true, true, true, ""},
    {"folderClosed", fs::perms::none, true, true, false, "Permission denied"},
    {"folderListableButNotEnterable", kListOnly, true, true, false, "Permission denied"},
    {"pictureUnreadable", kOpen, false, true, false, "Permission denied"},
    {"soundUnreadable", kOpen, true, false, false, "Permission denied"},
};

class UnreadableAssets : public testing::TestWithParam<AssetsCase> {};

TEST_P(UnreadableAssets, StopTheStartUpNamingTheFolderAndWhy) {
    const AssetsCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    fs::permissions(folder, fs::perms::all);
    const std::string assets = folder + "/assets";
    fs::create_directories(assets);
    const std::vector<std::string> probed = game::assetsCheckedAtStartUp();
    ASSERT_EQ(probed.size(), 2u);
    for (std::size_t i = 0; i < probed.size(); ++i) {
        fs::copy_file(fs::path(GLOW_ASSETS_DIR) / probed[i], fs::path(assets) / probed[i]);
        const bool readable = i == 0 ? c.pictureReadable : c.soundReadable;
        fs::permissions(fs::path(assets) / probed[i], readable ? fs::perms::all : fs::perms::none);
    }
    fs::create_directories(folder + "/data");
    fs::permissions(folder + "/data", fs::perms::all);
    e2e::writeFile(folder, "play.script", "frames 1\n");
    fs::permissions(folder + "/play.script", fs::perms::all);
    fs::permissions(assets, c.folderModes);

    std::vector<std::string> gameArgs{"--headless", "--assets", assets, "--data-dir", folder + "/data", "--script",
                                      "play.script"};
    e2e::GameRun run;
    if (geteuid() == 0) {
        std::vector<std::string> args{"--reuid=65534", "--regid=65534", "--clear-groups", GLOWPARLOUR_EXE};
        args.insert(args.end(), gameArgs.begin(), gameArgs.end());
        run = e2e::runProgram("setpriv", args, folder);
    } else {
        run = e2e::runGame(gameArgs, folder);
    }
    fs::permissions(assets, kOpen);  // so the next run can clear the folder

    if (c.starts) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("cannot read the assets folder"), std::string::npos) << run.err;
        return;
    }
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("glowparlour: cannot read the assets folder '" + assets + "'"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("app init"), std::string::npos) << "the game started: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(Folders, UnreadableAssets, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
