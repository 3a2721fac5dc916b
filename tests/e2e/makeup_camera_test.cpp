// The make-up camera through the executable: from the title screen to the make-up scene, the
// drawer opened and the camera pressed; the snapshot file in the data folder has the window's size,
// and the host request and the message come 0.1 s after the press, not before.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/render/image_codec.h"
#include "tests/e2e/game_process.h"

namespace {

struct CameraCase {
    const char* name;
    const char* device;
    int width, height;
};

void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class MakeupCameraEndToEnd : public testing::TestWithParam<CameraCase> {};

e2e::GameRun run(const std::string& folder, const std::string& device, const std::string& script) {
    e2e::writeFile(folder, "play.script", script);
    return e2e::runGame({"--headless", "--device", device, "--assets", GLOW_ASSETS_DIR, "--data-dir", folder + "/data",
                         "--script", "play.script"},
                        folder);
}

/// The script so far plus a tap on the node that shows `picture` once the script has run.
std::string tapOn(const std::string& folder, const std::string& device, const std::string& script,
                  const std::string& picture, float height) {
    const auto result = run(folder, device, script + "dump step.json\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto dump = e2e::readDump(folder + "/step.json");
    const auto* node = e2e::findNodeByPicture(dump["nodes"], picture);
    EXPECT_NE(node, nullptr) << picture;
    return node ? script + e2e::tapLine(e2e::viewCentre(*node, height)) : script;
}

TEST_P(MakeupCameraEndToEnd, WritesTheSnapshotAndHandsItOverATenthOfASecondLater) {
    const CameraCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    const auto h = static_cast<float>(c.height);

    std::string script = tapOn(folder, c.device, "", "BT_Arrow_1-ipad.png", h);
    script = tapOn(folder, c.device, script, "Makeover-ipad.png", h) + "frames 1\n";
    script = tapOn(folder, c.device, script, "Ipad_Menu.png", h) + "wait 0.6\n";
    script = tapOn(folder, c.device, script, "Ipad_Camera.png", h);
    // The press lands in the tap's last frame; the follow-up is six frames (0.1 s) after it.
    const auto result = run(folder, c.device, script + "wait 0.05\ndump before.json\nwait 0.05\ndump after.json\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto before = e2e::readDump(folder + "/before.json");
    const auto after = e2e::readDump(folder + "/after.json");
    ASSERT_EQ(after["screen"], "Makeover");
    auto takeCameras = [](const nlohmann::json& dump) {
        return std::count(dump["host"].begin(), dump["host"].end(), "TakeCamera");
    };
    EXPECT_EQ(takeCameras(before), 0);
    EXPECT_TRUE(before["messages"].empty());
    EXPECT_EQ(takeCameras(after), 1);
    EXPECT_EQ(after["messages"], nlohmann::json::parse(R"([["Image Saved SUccessfully", "Image Saved In SD Card"]])"));

    const auto picture = engine::decodeImageFile(folder + "/data/IMAGE.png");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Devices, MakeupCameraEndToEnd,
                         testing::Values(CameraCase{"ipad", "ipad", 768, 1024},
                                         CameraCase{"iphone5", "iphone5", 640, 1136}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
