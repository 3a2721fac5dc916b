// The make-up scene reached through the executable from the title screen's make-up card: taps on
// a lip box change what a shot shows at the lips, and the colour there is the chosen lip picture's.
// Positions come from the game's own dumps; the pictures are read from the assets the run used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/render/image_codec.h"
#include "tests/e2e/game_process.h"

namespace {

// The runs are pointed at the build's assets explicitly, so the test compares with what was drawn.
std::string assetsFolder() { return GLOW_ASSETS_DIR; }

e2e::GameRun runMakeupScript(const std::string& folder, const std::string& device, const std::string& script) {
    e2e::writeFile(folder, "play.script", script);
    return e2e::runGame({"--headless", "--device", device, "--assets", assetsFolder(), "--data-dir", folder + "/data",
                         "--script", "play.script"},
                        folder);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb pixelAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * 4;
    return {p[0], p[1], p[2]};
}

int difference(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// An opaque pixel whose 7 x 7 neighbourhood has one colour in both pictures (the lip's body, away
// from its outline and highlight), nearest the pictures' centre. Sampling there survives scaling.
std::optional<std::pair<int, int>> flatOpaquePoint(const engine::Image& a, const engine::Image& b) {
    auto flat = [](const engine::Image& image, int x, int y) {
        const Rgb centre = pixelAt(image, x, y);
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                if (image.row(y + dy)[(x + dx) * 4 + 3] != 255) return false;
                if (difference(pixelAt(image, x + dx, y + dy), centre) != 0) return false;
            }
        }
        return true;
    };
    std::optional<std::pair<int, int>> best;
    double bestDistance = 1e9;
    for (int y = 3; y + 3 < a.height; ++y) {
        for (int x = 3; x + 3 < a.width; ++x) {
            if (!flat(a, x, y) || !flat(b, x, y)) continue;
            const double distance = std::hypot(x - a.width / 2.0, y - a.height / 2.0);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = {{x, y}};
            }
        }
    }
    return best;
}

struct ShotCase {
    const char* name;
    const char* device;
    float height;
    const char* box;  ///< the make-up box picture to tap
    int taps;
    const char* lipPicture;  ///< what the lip layer shows afterwards
    int kind;                ///< the make-up kind whose choice becomes `taps`
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class MakeupShotTest : public testing::TestWithParam<ShotCase> {};

TEST_P(MakeupShotTest, aShotShowsTheChosenLipColourAtTheLips) {
    const ShotCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();

    // Title screen: next arrow, then the make-up card on page 1.
    ASSERT_EQ(runMakeupScript(folder, c.device, "dump title.json\n").exitCode, 0);
    const auto title = e2e::readDump(folder + "/title.json");
    const auto* arrow = e2e::findNodeByPicture(title["nodes"], "BT_Arrow_1-ipad.png");
    ASSERT_NE(arrow, nullptr);
    const std::string toPage1 = e2e::tapLine(e2e::viewCentre(*arrow, c.height));
    ASSERT_EQ(runMakeupScript(folder, c.device, toPage1 + "dump paged.json\n").exitCode, 0);
    const auto paged = e2e::readDump(folder + "/paged.json");
    const auto* card = e2e::findNodeByPicture(paged["nodes"], "Makeover-ipad.png");
    ASSERT_NE(card, nullptr);
    const std::string toMakeup = toPage1 + e2e::tapLine(e2e::viewCentre(*card, c.height)) + "frames 1\n";

    // The make-up scene as it opens: the default lips.
    auto run = runMakeupScript(folder, c.device, toMakeup + "dump makeup.json\nshot default.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto makeup = e2e::readDump(folder + "/makeup.json");
    ASSERT_EQ(makeup["screen"], "Makeover");
    const auto* toolbarNext = e2e::findNodeByPicture(makeup["nodes"], "Ipad_Arrow_1.png");
    const auto* box = e2e::findNodeByPicture(makeup["nodes"], c.box);
    ASSERT_NE(toolbarNext, nullptr);
    ASSERT_NE(box, nullptr);

    // Page 1 of the boxes, then the lip box `taps` times.
    std::string play = toMakeup + e2e::tapLine(e2e::viewCentre(*toolbarNext, c.height));
    for (int i = 0; i < c.taps; ++i) play += e2e::tapLine(e2e::viewCentre(*box, c.height));
    run = runMakeupScript(folder, c.device, play + "dump chosen.json\nshot chosen.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto chosen = e2e::readDump(folder + "/chosen.json");
    EXPECT_EQ(chosen["fields"]["pageIndex"], 1);
    EXPECT_EQ(chosen["fields"]["itemIndex"][c.kind - 1], c.taps);
    const auto* lips = e2e::findNodeByPicture(chosen["nodes"], c.lipPicture);
    ASSERT_NE(lips, nullptr) << "the lip layer does not show " << c.lipPicture;
    ASSERT_NE(e2e::findNodeByPicture(makeup["nodes"], "ipad_L_MO_Lip_1.png"), nullptr);

    // Where on the lips to look, in picture pixels and in the window.
    const auto defaultPicture = engine::decodeImageFile(assetsFolder() + "/ipad_L_MO_Lip_1.png");
    const auto chosenPicture = engine::decodeImageFile(assetsFolder() + "/" + c.lipPicture);
    ASSERT_TRUE(defaultPicture && chosenPicture);
    ASSERT_EQ(defaultPicture->width, chosenPicture->width);
    ASSERT_EQ(defaultPicture->height, chosenPicture->height);
    const auto point = flatOpaquePoint(*defaultPicture, *chosenPicture);
    ASSERT_TRUE(point.has_value()) << "no flat lip colour in the pictures";
    const auto [px, py] = *point;
    const auto& lipBox = lips->at("box");
    const float left = lipBox[0].get<float>(), bottom = lipBox[1].get<float>();
    const float width = lipBox[2].get<float>(), height = lipBox[3].get<float>();
    const int shotX = static_cast<int>(std::floor(left + (px + 0.5f) * width / chosenPicture->width));
    const int shotY =
        static_cast<int>(std::floor(c.height - (bottom + height - (py + 0.5f) * height / chosenPicture->height)));

    const engine::Image before = e2e::readShot(folder + "/default.png");
    const engine::Image after = e2e::readShot(folder + "/chosen.png");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    ASSERT_TRUE(shotX >= 0 && shotX < after.width && shotY >= 0 && shotY < after.height);

    const Rgb defaultLip = pixelAt(*defaultPicture, px, py);
    const Rgb chosenLip = pixelAt(*chosenPicture, px, py);
    ASSERT_GT(difference(defaultLip, chosenLip), 20) << "the two lip pictures must differ in colour to tell them apart";
    EXPECT_LE(difference(pixelAt(before, shotX, shotY), defaultLip), 3) << "default lips at " << shotX << "," << shotY;
    EXPECT_LE(difference(pixelAt(after, shotX, shotY), chosenLip), 3) << "chosen lips at " << shotX << "," << shotY;
    EXPECT_GT(difference(pixelAt(after, shotX, shotY), pixelAt(before, shotX, shotY)), 20);
}

INSTANTIATE_TEST_SUITE_P(
    Lips, MakeupShotTest,
    testing::Values(ShotCase{"ipadLipstick", "ipad", 1024, "ipad_Eye_Box_1.png", 3, "ipad_L_MO_Lip_3.png", 6},
                    ShotCase{"iphone5ShineLipstick", "iphone5", 1136, "ipad_Eye_Box_Shine_1.png", 2,
                             "ipad_L_MO_Lip_1_2.png", 7},
                    ShotCase{"ipadRetinaLipstick", "ipad-retina", 2048, "ipad_Eye_Box_1.png", 5,
                             "ipad_L_MO_Lip_5.png", 6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
