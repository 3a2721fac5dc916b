// The desktop window remembers its size across runs, in SDL's off-screen window: a run leaves the
// record in its data folder, the next run opens at the remembered size (its screenshot has it),
// a size kept for another device's shape or a corrupt record opens the window at the device's
// size, and the record is replaced at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/game_process.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

e2e::GameRun shotRun(const std::string& folder, const std::string& shot) {
    return e2e::runGame({"--device", "iphone5", "--data-dir", folder + "/data", "--screenshot-after", "3", shot},
                        folder, {{"SDL_VIDEODRIVER", "offscreen"}});
}

TEST(DesktopWindowStateTest, theWindowOpensAtTheRememberedSizeUnlessTheRecordIsBad) {
    const struct {
        const char* name;
        const char* record;  // null: none
        int width, height;   // the window that opens
        const char* left;    // the record the run leaves
    } cases[] = {
        {"none", nullptr, 640, 1136, "device 640 1136\nsize 640 1136\nfullscreen 0\n"},
        {"remembered", "device 640 1136\nsize 320 500\nfullscreen 0\n", 320, 500,
         "device 640 1136\nsize 320 500\nfullscreen 0\n"},
        // The off-screen driver's screen is 1024 x 768; the size out of full screen is kept.
        {"fullScreen", "device 640 1136\nsize 320 500\nfullscreen 1\n", 1024, 768,
         "device 640 1136\nsize 320 500\nfullscreen 1\n"},
        // A size chosen for another device's shape is not this one's.
        {"anotherDevice", "device 768 1024\nsize 300 400\nfullscreen 0\n", 640, 1136,
         "device 640 1136\nsize 640 1136\nfullscreen 0\n"},
        {"anotherDeviceFullScreen", "device 768 1024\nsize 300 400\nfullscreen 1\n", 1024, 768,
         "device 640 1136\nsize 640 1136\nfullscreen 1\n"},
        {"corrupt", "device 640 1136\nsize 320 five hundred\nfullscreen 0\n", 640, 1136,
         "device 640 1136\nsize 640 1136\nfullscreen 0\n"},
        {"truncated", "device 640 1136\nsize 320", 640, 1136, "device 640 1136\nsize 640 1136\nfullscreen 0\n"},
    };
    for (const auto& c : cases) {
        const std::string folder = e2e::freshTestFolder() + "/" + c.name;
        std::filesystem::create_directories(folder + "/data");
        if (c.record) e2e::writeFile(folder + "/data", "window-state", c.record);
        const auto run = shotRun(folder, "window.png");
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        const engine::Image shot = e2e::readShot(folder + "/window.png");
        EXPECT_EQ(shot.width, c.width) << c.name;
        EXPECT_EQ(shot.height, c.height) << c.name;
        // Whatever was there, the run leaves the state it had.
        EXPECT_EQ(readText(folder + "/data/window-state"), c.left) << c.name;
    }
}

TEST(DesktopWindowStateTest, aSecondRunOpensAsTheFirstLeftIt) {
    const std::string folder = e2e::freshTestFolder();
    std::filesystem::create_directories(folder + "/data");
    e2e::writeFile(folder + "/data", "window-state", "device 640 1136\nsize 400 700\nfullscreen 0\n");
    ASSERT_EQ(shotRun(folder, "first.png").exitCode, 0);
    ASSERT_EQ(shotRun(folder, "second.png").exitCode, 0);
    const engine::Image second = e2e::readShot(folder + "/second.png");
    EXPECT_EQ(second.width, 400);
    EXPECT_EQ(second.height, 700);
}

}  // namespace
