// Start-up through the real executable on each device: the title screen runs at the device's
// window size, the device profile is decided from it, and the first launch seeds the sound setting.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/game_process.h"

namespace {

struct DeviceCase {
    const char* device;
    int width;
    int height;
    int deviceCheck;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.device; }

class StartupTest : public testing::TestWithParam<DeviceCase> {};

TEST_P(StartupTest, showsTheTitleScreenAtTheDeviceSize) {
    const DeviceCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    const e2e::GameRun run = e2e::runScript(folder, c.device, "dump startup.json\nshot startup.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto dump = e2e::readDump(folder + "/startup.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["screen"], "MainMenu");
    EXPECT_EQ(dump["window"], nlohmann::json::array({c.width, c.height}));
    EXPECT_EQ(dump["time"], 0);
    EXPECT_EQ(dump["state"]["deviceCheck"], c.deviceCheck);
    EXPECT_EQ(dump["state"]["LevelIndex"], 1);
    EXPECT_EQ(dump["fields"]["page"], 0);
    EXPECT_EQ(dump["settings"]["isSoundFirst"], true);
    EXPECT_EQ(dump["settings"]["SoundOn"], true);
    EXPECT_EQ(dump["audio"]["music"], "Glow_Parlour.mp3");
    EXPECT_EQ(dump["audio"]["musicPlaying"], true);
    EXPECT_EQ(dump["host"], nlohmann::json::array({"BannerShow_Footer"}));
    EXPECT_EQ(dump["messages"], nlohmann::json::array());

    // The tree: a scene holding the screen's layer, with the title pictures in it.
    const auto& nodes = dump["nodes"];
    EXPECT_EQ(nodes["type"], "Scene");
    ASSERT_FALSE(nodes["children"].empty());
    EXPECT_EQ(nodes["children"][0]["type"], "Layer");
    EXPECT_NE(e2e::findNodeByPicture(nodes, "Title-ipad.png"), nullptr);
    EXPECT_NE(e2e::findNodeByPicture(nodes, "BT_Arrow_1-ipad.png"), nullptr);
    const auto& textures = dump["textures"];
    EXPECT_NE(std::find(textures.begin(), textures.end(), "BG-ipad.jpg"), textures.end());

    // The shot is the window, and every picture the title shows was found (no placeholders).
    const engine::Image shot = e2e::readShot(folder + "/startup.png");
    EXPECT_EQ(shot.width, c.width);
    EXPECT_EQ(shot.height, c.height);
    for (const auto& line : dump["log"]) {
        EXPECT_EQ(line.get<std::string>().find("placeholder"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, StartupTest,
                         testing::Values(DeviceCase{"ipad", 768, 1024, 0}, DeviceCase{"ipad-retina", 1536, 2048, 0},
                                         DeviceCase{"iphone5", 640, 1136, 5}, DeviceCase{"iphone5-land", 1136, 640, 5},
                                         DeviceCase{"phone-hd", 1080, 1920, 0}),
                         [](const auto& info) {
                             std::string name = info.param.device;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
