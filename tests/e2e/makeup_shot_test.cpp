// The make-up scene reached through the executable from the title screen's make-up card: taps on
// a lip box change what a shot shows at the lips, and the colour there is the chosen lip picture's.
// The hair, in every shot of the scene, ends inside its box instead of being cut off at its edge.
// Positions come from the game's own dumps; the pictures are read from the assets the run used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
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

/// The script lines that open the make-up scene from the title screen: the next arrow, then the
/// make-up card on page 1, both found in the game's own dumps.
void scriptToMakeup(const std::string& folder, const std::string& device, float height, std::string* script) {
    ASSERT_EQ(runMakeupScript(folder, device, "dump title.json\n").exitCode, 0);
    const auto title = e2e::readDump(folder + "/title.json");
    const auto* arrow = e2e::findNodeByPicture(title["nodes"], "BT_Arrow_1-ipad.png");
    ASSERT_NE(arrow, nullptr);
    const std::string toPage1 = e2e::tapLine(e2e::viewCentre(*arrow, height));
    ASSERT_EQ(runMakeupScript(folder, device, toPage1 + "dump paged.json\n").exitCode, 0);
    const auto paged = e2e::readDump(folder + "/paged.json");
    const auto* card = e2e::findNodeByPicture(paged["nodes"], "Makeover-ipad.png");
    ASSERT_NE(card, nullptr);
    *script = toPage1 + e2e::tapLine(e2e::viewCentre(*card, height)) + "frames 1\n";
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

    std::string toMakeup;
    ASSERT_NO_FATAL_FAILURE(scriptToMakeup(folder, c.device, c.height, &toMakeup));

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

// The colour most of a picture's fully opaque pixels have: the fill of the hair.
Rgb commonOpaqueColour(const engine::Image& image) {
    std::map<int, int> counts;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.row(y)[x * 4 + 3] != 255) continue;
            const Rgb c = pixelAt(image, x, y);
            ++counts[(c.r << 16) | (c.g << 8) | c.b];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end()) return {};
    return {most->first >> 16, (most->first >> 8) & 0xff, most->first & 0xff};
}

struct DeviceCase {
    const char* device;
    float height;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.device; }

class MakeupHairShotTest : public testing::TestWithParam<DeviceCase> {};

// A hair picture drawn up to its edge shows as a straight vertical or horizontal cut along the
// sprite's box. Inside each edge of the hair's box, a band a few window pixels wide has no pixel
// of the hair's colour, while the box as a whole shows plenty of it.
TEST_P(MakeupHairShotTest, theHairEndsInsideItsBoxOnScreen) {
    const DeviceCase& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    std::string toMakeup;
    ASSERT_NO_FATAL_FAILURE(scriptToMakeup(folder, c.device, c.height, &toMakeup));
    const auto run = runMakeupScript(folder, c.device, toMakeup + "wait 0.5\ndump makeup.json\nshot makeup.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto makeup = e2e::readDump(folder + "/makeup.json");
    ASSERT_EQ(makeup["screen"], "Makeover");
    const auto* hair = e2e::findNodeByPicture(makeup["nodes"], "ipad_Hair.png");
    ASSERT_NE(hair, nullptr);
    const auto hairPicture = engine::decodeImageFile(assetsFolder() + "/ipad_Hair.png");
    ASSERT_TRUE(hairPicture.has_value());
    const Rgb hairColour = commonOpaqueColour(*hairPicture);
    const engine::Image shot = e2e::readShot(folder + "/makeup.png");
    ASSERT_FALSE(shot.empty());

    // The box in window pixels (view space, y down), the pixels wholly inside it.
    const auto& box = hair->at("box");
    const float boxLeft = box[0].get<float>(), boxBottom = box[1].get<float>();
    const float boxWidth = box[2].get<float>(), boxHeight = box[3].get<float>();
    const int left = std::max(0, static_cast<int>(std::ceil(boxLeft)));
    const int right = std::min(shot.width, static_cast<int>(std::floor(boxLeft + boxWidth)));
    const int top = std::max(0, static_cast<int>(std::ceil(c.height - boxBottom - boxHeight)));
    const int bottom = std::min(shot.height, static_cast<int>(std::floor(c.height - boxBottom)));
    ASSERT_GT(right - left, 100);
    ASSERT_GT(bottom - top, 100);

    auto hairPixels = [&](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (difference(pixelAt(shot, x, y), hairColour) <= 6) ++count;
            }
        }
        return count;
    };
    EXPECT_GT(hairPixels(left, right, top, bottom), (right - left) * (bottom - top) / 10)
        << "the shot hardly shows the hair's colour in its box";
    constexpr int kBand = 3;
    struct Band {
        const char* edge;
        int x0, x1, y0, y1;
    };
    const Band bands[] = {{"left", left, left + kBand, top, bottom},
                          {"right", right - kBand, right, top, bottom},
                          {"top", left, right, top, top + kBand},
                          {"bottom", left, right, bottom - kBand, bottom}};
    for (const Band& b : bands) {
        EXPECT_EQ(hairPixels(b.x0, b.x1, b.y0, b.y1), 0)
            << "hair cut off straight along the " << b.edge << " edge of its box, columns " << b.x0 << " to "
            << b.x1 - 1 << ", rows " << b.y0 << " to " << b.y1 - 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, MakeupHairShotTest,
                         testing::Values(DeviceCase{"ipad", 1024}, DeviceCase{"iphone5", 1136},
                                         DeviceCase{"ipad-retina", 2048}),
                         [](const auto& info) {
                             std::string name = info.param.device;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
