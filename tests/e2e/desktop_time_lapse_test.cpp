// The time-lapse in the desktop window (SDL's off-screen driver): played from the title through
// the make-up and dress-up screens to the certificate with the test mouse, the certificate's photo
// button leaves the photo and its time-lapse side by side in the pictures folder, the time-lapse
// an APNG of the window's frames at a quarter of their size, compressed on the worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"
#include "tests/support/apng_reader.h"

namespace {

TEST(DesktopTimeLapse, ThePhotoButtonLeavesTheTimeLapseBesideThePhoto) {
    const std::string folder = e2e::freshTestFolder();
    const std::string pictures = folder + "/pictures";
    // Title: next arrow, the make-up card; the make-up's next arrow twice to the dress-up, its
    // pages to the finish button; on the certificate, the photo button (690, 826 in design space).
    struct Click {
        int frame, x, y;
    };
    const Click clicks[] = {{5, 691, 512},   {15, 383, 541},  {50, 710, 140},  {75, 710, 140},
                            {110, 710, 140}, {120, 710, 140}, {130, 710, 140}, {150, 710, 140},
                            {230, 690, 198}};
    std::vector<std::string> args{"--device", "ipad", "--data-dir", folder + "/data", "--quit-after", "300"};
    for (const Click& c : clicks) {
        args.push_back("--click-after");
        for (const int v : {c.frame, c.x, c.y}) args.push_back(std::to_string(v));
    }
    const auto run = e2e::runGame(args, folder, {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_PICTURES_DIR", pictures}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.err.find("D/message: Image Saved SUccessfully"), std::string::npos) << run.err;

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u) << run.err;
    // "NAME-timelapse.png" sorts before "NAME.png".
    const std::string photo = names[1];
    ASSERT_EQ(names[0], photo.substr(0, photo.size() - 4) + "-timelapse.png");

    std::ifstream file(pictures + "/" + names[0], std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const testsupport::ApngRead lapse = testsupport::readApng(bytes);
    ASSERT_EQ(lapse.error, "");
    EXPECT_EQ(lapse.width, 192);
    EXPECT_EQ(lapse.height, 256);
    // The make-up, the dress-up pages and the certificate at least.
    EXPECT_GE(lapse.frames.size(), 4u);
    EXPECT_NE(lapse.frames.front().canvas, lapse.frames.back().canvas);
}

}  // namespace
