// The make-up camera in the desktop window (SDL's off-screen driver): the copy into the pictures
// folder is written off the frame loop, and the player's message says whether it was kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"

namespace {

struct PicturesCase {
    const char* name;
    bool folderIsAFile;
    const char* message;  ///< the line the desktop logs for the message box shown
    int copies;           ///< pictures in the folder afterwards
};

void PrintTo(const PicturesCase& c, std::ostream* os) { *os << c.name; }

class DesktopCamera : public testing::TestWithParam<PicturesCase> {};

TEST_P(DesktopCamera, TellsThePlayerWhetherThePictureWasKept) {
    const PicturesCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    const std::string pictures = folder + "/pictures";
    if (c.folderIsAFile) e2e::writeFile(folder, "pictures", "a file where the pictures folder should be");
    // Title: next arrow, make-up card; the drawer, then its camera item; 0.1 s later the message.
    const std::vector<std::string> args{"--device",     "ipad", "--data-dir",    folder + "/data",
                                        "--quit-after", "110",  "--click-after", "5",
                                        "691",          "512",  "--click-after", "15",
                                        "383",          "541",  "--click-after", "30",
                                        "60",           "140",  "--click-after", "70",
                                        "60",           "410"};
    const auto run = e2e::runGame(args, folder, {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_PICTURES_DIR", pictures}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Image Saved SUccessfully") != std::string::npos, !c.folderIsAFile) << run.err;
    int copies = 0;
    if (std::filesystem::is_directory(pictures)) {
        for (const auto& entry : std::filesystem::directory_iterator(pictures)) copies += entry.is_regular_file();
    }
    EXPECT_EQ(copies, c.copies);
}

INSTANTIATE_TEST_SUITE_P(Folders, DesktopCamera,
                         testing::Values(PicturesCase{"kept", false, "D/message: Image Saved SUccessfully", 1},
                                         PicturesCase{"notADirectory", true, "D/message: Image Not Saved", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
