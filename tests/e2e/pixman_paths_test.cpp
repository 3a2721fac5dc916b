// The demo's whole play-through draws the same pixels whichever of pixman's implementations
// composes it: once as this CPU's build runs it (its SIMD paths), once with every SIMD path
// switched off (PIXMAN_DISABLE), which is the plain C code the browser's build of pixman runs.
// A drawing whose rounding depends on the path would make the browser's frames differ from the
// native ones; this finds it on every test run, without a browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"

namespace fs = std::filesystem;

namespace {

/// Every SIMD implementation pixman may pick on any CPU; the C fast paths stay, as in the browser.
constexpr const char* kNoSimd = "mmx sse2 ssse3 vmx arm-simd arm-iwmmxt arm-neon mips-dspr2 loongson-mmi";

struct DeviceCase {
    const char* device;
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.device; }

const DeviceCase kDevices[] = {{"ipad"}, {"ipad-retina"}, {"iphone5"}, {"iphone5-land"}, {"phone-hd"}};

/// The shot files the demo script names, in order ("shot shots/NAME.png" -> "NAME.png").
std::vector<std::string> shotsOfTheDemo() {
    std::ifstream in(GLOW_DEMO_SCRIPT);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command, path;
        if (words >> command >> path && command == "shot") names.push_back(fs::path(path).filename().string());
    }
    return names;
}

/// Pixels that differ between two shots, and where the first one is.
std::string comparePixels(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    long differing = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const uint8_t* p = a.row(y) + x * 4;
            const uint8_t* q = b.row(y) + x * 4;
            if (std::equal(p, p + 4, q)) continue;
            if (differing++ == 0) {
                std::ostringstream at;
                at << " (first at " << x << ", " << y << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                   << "," << int(p[3]) << " against " << int(q[0]) << "," << int(q[1]) << "," << int(q[2]) << ","
                   << int(q[3]) << ")";
                first = at.str();
            }
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ" + first;
}

class PixmanPathsTest : public testing::TestWithParam<DeviceCase> {};

TEST_P(PixmanPathsTest, theDemoDrawsTheSamePixelsWithAndWithoutPixmansSimdPaths) {
    const std::vector<std::string> shots = shotsOfTheDemo();
    ASSERT_GE(shots.size(), 10u) << "the demo script " << GLOW_DEMO_SCRIPT << " names too few shots";
    const std::string folder = e2e::freshTestFolder();
    const std::map<std::string, std::map<std::string, std::string>> runs = {
        {"simd", {}}, {"plain", {{"PIXMAN_DISABLE", kNoSimd}}}};
    for (const auto& [name, env] : runs) {
        const std::string runFolder = folder + "/" + name;
        fs::create_directories(runFolder);
        const e2e::GameRun run = e2e::runGame({"--headless", "--device", GetParam().device, "--assets", GLOW_ASSETS_DIR,
                                               "--data-dir", "data", "--script", GLOW_DEMO_SCRIPT},
                                              runFolder, env);
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        // pixman names each implementation it leaves out: without one, both runs took the same paths.
        if (!env.empty()) {
            ASSERT_NE(run.out.find("pixman: Disabled"), std::string::npos) << run.out;
        }
    }
    for (const std::string& shot : shots) {
        const engine::Image simd = e2e::readShot(folder + "/simd/shots/" + shot);
        const engine::Image plain = e2e::readShot(folder + "/plain/shots/" + shot);
        ASSERT_FALSE(simd.empty()) << shot << " was not written";
        ASSERT_FALSE(plain.empty()) << shot << " was not written without SIMD";
        EXPECT_EQ(comparePixels(simd, plain), "") << shot << " on " << GetParam().device;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, PixmanPathsTest, testing::ValuesIn(kDevices));

}  // namespace
