// The pixel order is the engine's own business: a script run headless with pictures held as R, G,
// B, A and again as B, G, R, A writes byte-identical shots, dumps and data files (the camera's
// snapshot, the settings), on every device, for the demo play-through and for random play; and a
// session recorded in the desktop window (which picks its window's order) replays to the same
// checkpoints in either order.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// Every file a run wrote under its folder (the script itself aside), by relative path.
std::map<std::string, std::string> filesWritten(const std::string& runFolder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(runFolder)) {
        if (!entry.is_regular_file() || entry.path().filename() == "play.script") continue;
        files[fs::relative(entry.path(), runFolder).string()] = readText(entry.path().string());
    }
    return files;
}

/// The demo play-through with its coordinates multiplied by `scale` (for a device of the iPad's
/// shape at another size).
std::string scaledDemo(float scale) {
    std::istringstream in(readText(GLOW_DEMO_SCRIPT));
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        words >> command;
        const bool touches = command == "tap" || command == "down" || command == "move" || command == "up" ||
                             command == "drag";
        if (!touches) {
            out << line << "\n";
            continue;
        }
        out << command;
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        // Every word is a coordinate but a drag's last (seconds) and a touch's id.
        const std::size_t coordinates = command == "drag" ? 4 : 2;
        for (std::size_t i = 0; i < rest.size(); ++i)
            out << " " << (i < coordinates ? std::to_string(std::stof(rest[i]) * scale) : rest[i]);
        out << "\n";
    }
    return out.str();
}

/// Random play: taps and drags anywhere in the window, the game sent away and back now and then,
/// a shot and a dump at the start and every few events.
std::string randomPlay(int width, int height, unsigned seed, int events) {
    std::mt19937 random(seed);
    auto x = [&] { return static_cast<int>(random() % width); };
    auto y = [&] { return static_cast<int>(random() % height); };
    std::ostringstream out;
    out << "shot shots/start.png\ndump dumps/start.json\n";
    for (int i = 0; i < events; ++i) {
        switch (random() % 6) {
            case 0: out << "drag " << x() << " " << y() << " " << x() << " " << y() << " 0.3\n"; break;
            case 1: out << "background\nwait 0.2\nforeground\n"; break;
            default: out << "tap " << x() << " " << y() << "\nwait 0.3\n"; break;
        }
        if (i % 4 == 3) out << "shot shots/" << i << ".png\ndump dumps/" << i << ".json\n";
    }
    return out.str();
}

/// The lines that go from the title to one of its screens on `device` (0 the spa, 1 make-up, 2
/// dress-up): the next arrow `screen` times, then the card, found in a dump of the title.
std::string toScreen(const char* device, int screen) {
    const std::string folder = e2e::freshTestFolder() + "/title-" + device;
    fs::create_directories(folder);
    e2e::writeFile(folder, "play.script", "dump title.json\n");
    const e2e::GameRun run = e2e::runGame(
        {"--headless", "--device", device, "--assets", GLOW_ASSETS_DIR, "--data-dir", "data", "--script", "play.script"},
        folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json title = e2e::readDump(folder + "/title.json");
    const float height = title["window"][1].get<float>();
    const auto* arrow = e2e::findNodeByPicture(title["nodes"], "BT_Arrow_1-ipad.png");
    const auto* card = e2e::findNodeByPicture(title["nodes"], "Spa-ipad.png");
    EXPECT_TRUE(arrow && card) << device;
    if (!arrow || !card) return "";
    std::string lines;
    for (int i = 0; i < screen; ++i) lines += e2e::tapLine(e2e::viewCentre(*arrow, height)) + "wait 0.3\n";
    // The cards page through the same place.
    return lines + e2e::tapLine(e2e::viewCentre(*card, height)) + "wait 0.5\n";
}

struct OrderCase {
    const char* name;
    const char* device;
    std::function<std::string()> script;
    std::size_t leastShots;  ///< the run must write at least this many shots, so it played
    const char* screen;      ///< a screen some dump shows, so the run went where it says
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class PixelOrderRunTest : public testing::TestWithParam<OrderCase> {};

TEST_P(PixelOrderRunTest, BothOrdersWriteByteIdenticalShotsDumpsAndData) {
    const OrderCase& c = GetParam();
    const std::string script = c.script();  // before the folder: it may run the game on its own
    const std::string folder = e2e::freshTestFolder();
    std::map<std::string, std::string> written[2];
    const char* orders[] = {"rgba", "bgra"};
    for (int i = 0; i < 2; ++i) {
        const std::string runFolder = folder + "/" + orders[i];
        fs::create_directories(runFolder);
        e2e::writeFile(runFolder, "play.script", script);
        const e2e::GameRun run =
            e2e::runGame({"--headless", "--device", c.device, "--assets", GLOW_ASSETS_DIR, "--data-dir", "data",
                          "--pixel-order", orders[i], "--script", "play.script"},
                         runFolder);
        ASSERT_EQ(run.exitCode, 0) << orders[i] << ": " << run.err;
        written[i] = filesWritten(runFolder);
    }
    std::size_t shots = 0;
    for (const auto& [name, bytes] : written[0]) shots += name.ends_with(".png") && name.starts_with("shots/");
    EXPECT_GE(shots, c.leastShots);
    bool reached = false;
    for (const auto& [name, bytes] : written[0])
        reached = reached || (name.starts_with("dumps/") &&
                              bytes.find(std::string("\"screen\": \"") + c.screen + "\"") != std::string::npos);
    EXPECT_TRUE(reached) << c.name << " never showed " << c.screen;
    for (const auto& [name, bytes] : written[0]) {
        const auto other = written[1].find(name);
        ASSERT_NE(other, written[1].end()) << name << " was written in R, G, B, A only";
        EXPECT_TRUE(bytes == other->second) << name << " differs between the orders";
    }
    EXPECT_EQ(written[1].size(), written[0].size());
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndDevices, PixelOrderRunTest,
    testing::Values(
        // Title, spa, make-up, dress-up, certificate (the camera's snapshot into the data folder).
        OrderCase{"demoOnTheIpad", "ipad", [] { return scaledDemo(1); }, 20, "Certificate"},
        OrderCase{"demoOnTheRetinaIpad", "ipad-retina", [] { return scaledDemo(2); }, 20, "Certificate"},
        // Random play stays on the screen it starts on unless a toolbar button is hit.
        OrderCase{"randomSpaOnTheIpad", "ipad", [] { return toScreen("ipad", 0) + randomPlay(768, 1024, 1, 60); },
                  15, "GameLayer2"},
        OrderCase{"randomMakeupOnThePhone", "iphone5",
                  [] { return toScreen("iphone5", 1) + randomPlay(640, 1136, 2, 60); }, 15, "Makeover"},
        OrderCase{"randomDressupOnTheHdPhone", "phone-hd",
                  [] { return toScreen("phone-hd", 2) + randomPlay(1080, 1920, 3, 40); }, 10, "Dressup"},
        OrderCase{"randomTitleOnTheLandscapePhone", "iphone5-land", [] { return randomPlay(1136, 640, 4, 40); }, 10,
                  "MainMenu"}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// The window (SDL's off-screen driver) records with the checkpoints of its own run, in the order
// it picked for its surface; the replay in either order reaches every checkpoint.
TEST(PixelOrderReplayTest, ADesktopRecordingReplaysToItsCheckpointsInEitherOrder) {
    const std::string folder = e2e::freshTestFolder();
    const e2e::GameRun desktop =
        e2e::runGame({"--device", "ipad", "--assets", GLOW_ASSETS_DIR, "--data-dir", folder + "/desktop-data",
                      "--record", "session.script", "--click-after", "5", "383", "541",  // into the spa
                      "--click-after", "40", "210", "879",                                // the shampoo bottle
                      "--drag-after", "90", "525", "939", "300", "520", "30", "--quit-after", "140"},
                     folder, {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(desktop.exitCode, 0) << desktop.err;
    // The off-screen driver's surface is XRGB8888: the window took B, G, R, A.
    EXPECT_NE(desktop.err.find("pictures bgra"), std::string::npos) << desktop.err;
    const std::string session = readText(folder + "/session.script");
    ASSERT_NE(session.find("checkpoint "), std::string::npos) << session;
    for (const char* order : {"rgba", "bgra"}) {
        const e2e::GameRun replay =
            e2e::runGame({"--device", "ipad", "--assets", GLOW_ASSETS_DIR, "--data-dir",
                          folder + "/data-" + order, "--headless", "--pixel-order", order, "--script", "session.script"},
                         folder);
        EXPECT_EQ(replay.exitCode, 0) << order << ": " << replay.err;
    }
}

TEST(PixelOrderOptionTest, AnUnknownOrderIsRefusedWithTheChoices) {
    const std::string folder = e2e::freshTestFolder();
    e2e::writeFile(folder, "play.script", "frames 1\n");
    const e2e::GameRun run = e2e::runGame({"--headless", "--pixel-order", "argb", "--script", "play.script"}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unknown pixel order 'argb' (rgba or bgra)"), std::string::npos) << run.err;
}

}  // namespace
