// The whole road to the dress-up scene through the executable: title screen, make-up card, an eye
// and a lipstick chosen, on past the make-up scene's second page, then a few wardrobe categories
// stepped. The dump shows the look handed over and the wardrobe state; a shot shows the chosen eye
// and lip colours on the dressed character and the dress in its red tint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "engine/render/image_codec.h"
#include "tests/e2e/game_process.h"

namespace {

std::string assetsFolder() { return GLOW_ASSETS_DIR; }

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb pixelAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * 4;
    return {p[0], p[1], p[2]};
}

int difference(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

Rgb tinted(Rgb c, Rgb tint) { return {c.r * tint.r / 255, c.g * tint.g / 255, c.b * tint.b / 255}; }

std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

engine::Image picture(const std::string& name) {
    auto image = engine::decodeImageFile(assetsFolder() + "/" + name);
    return image ? *image : engine::Image();
}

/// Opaque, and its neighbourhood of `radius` within `tolerance` of its colour: a shot sampled
/// there, however scaled, shows that colour within the same tolerance.
bool flatAt(const engine::Image& image, int x, int y, int radius = 3, int tolerance = 2) {
    if (x < radius || y < radius || x + radius >= image.width || y + radius >= image.height) return false;
    const Rgb centre = pixelAt(image, x, y);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (image.row(y + dy)[(x + dx) * 4 + 3] != 255) return false;
            if (difference(pixelAt(image, x + dx, y + dy), centre) > tolerance) return false;
        }
    }
    return true;
}

/// Where a picture pixel lands in the shot, from the node's box in the dump (window units, y up).
std::pair<int, int> shotPoint(const nlohmann::json& node, const engine::Image& pic, int px, int py, float windowHeight) {
    const auto& box = node.at("box");
    const float left = box[0].get<float>(), bottom = box[1].get<float>();
    const float width = box[2].get<float>(), height = box[3].get<float>();
    return {static_cast<int>(std::floor(left + (px + 0.5f) * width / pic.width)),
            static_cast<int>(std::floor(windowHeight - (bottom + height - (py + 0.5f) * height / pic.height)))};
}

struct DeviceCase {
    const char* name;
    const char* device;
    float height;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class DressupShotTest : public testing::TestWithParam<DeviceCase> {
protected:
    e2e::GameRun run(const std::string& script) {
        e2e::writeFile(folder_, "play.script", script);
        return e2e::runGame({"--headless", "--device", GetParam().device, "--assets", assetsFolder(), "--data-dir",
                             folder_ + "/data", "--script", "play.script"},
                            folder_);
    }
    /// Runs `script` followed by a dump and returns the dump.
    nlohmann::json runAndDump(const std::string& script, const std::string& name) {
        const auto r = run(script + "dump " + name + "\n");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return e2e::readDump(folder_ + "/" + name);
    }
    std::string tapOn(const nlohmann::json& dump, const std::string& pictureName) {
        const auto* node = e2e::findNodeByPicture(dump["nodes"], pictureName);
        EXPECT_NE(node, nullptr) << pictureName << " is not on screen";
        return node ? e2e::tapLine(e2e::viewCentre(*node, GetParam().height)) : std::string();
    }

    std::string folder_ = e2e::freshTestFolder();
};

TEST_P(DressupShotTest, theDressedCharacterWearsTheChosenLookAndATintedDress) {
    const float windowHeight = GetParam().height;

    // Title screen to the make-up card, and into the make-up scene.
    const auto title = runAndDump("", "title.json");
    std::string play = tapOn(title, "BT_Arrow_1-ipad.png");
    const auto paged = runAndDump(play, "paged.json");
    play += tapOn(paged, "Makeover-ipad.png") + "frames 1\n";
    const auto makeup = runAndDump(play, "makeup.json");
    ASSERT_EQ(makeup["screen"], "Makeover");

    // Eye shadow 4 on the first page, lipstick 3 on the second, then on to the dress-up scene.
    const std::string eyeBox = tapOn(makeup, "ipad_Lance_On.png");
    const std::string lipBox = tapOn(makeup, "ipad_Eye_Box_1.png");
    const std::string makeupNext = tapOn(makeup, "Ipad_Arrow_1.png");
    for (int i = 0; i < 4; ++i) play += eyeBox;
    play += makeupNext;
    for (int i = 0; i < 3; ++i) play += lipBox;
    play += makeupNext + "frames 1\n";
    auto r = run(play + "dump dressup.json\nshot dressed.png\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dressup = e2e::readDump(folder_ + "/dressup.json");
    ASSERT_EQ(dressup["screen"], "Dressup");
    EXPECT_EQ(dressup["state"]["EyeIndex"], 4);
    EXPECT_EQ(dressup["state"]["LipIndex"], 3);

    // The wardrobe: the dress 13 times (picture 1 in red), earrings twice, then on the second page
    // the necklace three times.
    const std::string dressIcon = tapOn(dressup, "ipad_Dress.png");
    const std::string butiIcon = tapOn(dressup, "ipad_Buti.png");
    const std::string necklesIcon = tapOn(dressup, "ipad_Neckles.png");
    for (int i = 0; i < 13; ++i) play += dressIcon;
    play += butiIcon + butiIcon + tapOn(dressup, "Ipad_Arrow_1.png");
    for (int i = 0; i < 3; ++i) play += necklesIcon;
    r = run(play + "dump stepped.json\nshot stepped.png\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto stepped = e2e::readDump(folder_ + "/stepped.json");
    ASSERT_EQ(stepped["screen"], "Dressup");
    EXPECT_EQ(stepped["fields"]["pageIndex"], 1);
    EXPECT_EQ(stepped["fields"]["bgIndex"], 1);
    EXPECT_EQ(stepped["fields"]["itemIndex"], nlohmann::json::parse("[2, 0, 13, 0, 3, 0, 0, 0, 0]"));
    EXPECT_EQ(stepped["fields"]["drawerOpen"], 0);
    ASSERT_NE(e2e::findNodeByPicture(stepped["nodes"], "ipad_MO_Buti_2.png"), nullptr);
    ASSERT_NE(e2e::findNodeByPicture(stepped["nodes"], "ipad_MO_Neckles_3.png"), nullptr);

    const engine::Image dressed = e2e::readShot(folder_ + "/dressed.png");
    const engine::Image shot = e2e::readShot(folder_ + "/stepped.png");
    ASSERT_FALSE(dressed.empty());
    ASSERT_FALSE(shot.empty());

    // The eye and the lips: at a flat point where the chosen picture differs from picture 1, the
    // shot has the chosen colour. The irises are shaded, so there "flat" is a smooth patch whose
    // colour the shot keeps within that patch's spread, well apart from picture 1's iris.
    struct FaceCheck {
        const char* chosen;
        const char* other;
        int radius, tolerance, apart;
    };
    for (const FaceCheck& f : {FaceCheck{"ipad_L_MO_Eye_4.png", "ipad_L_MO_Eye_1.png", 1, 10, 40},
                               FaceCheck{"ipad_L_MO_Lip_3.png", "ipad_L_MO_Lip_1.png", 3, 2, 20}}) {
        SCOPED_TRACE(f.chosen);
        const auto* node = e2e::findNodeByPicture(stepped["nodes"], f.chosen);
        ASSERT_NE(node, nullptr);
        const engine::Image chosen = picture(f.chosen), other = picture(f.other);
        ASSERT_FALSE(chosen.empty() || other.empty());
        std::optional<std::pair<int, int>> best;
        double bestDistance = 1e9;
        for (int y = 0; y < chosen.height; ++y) {
            for (int x = 0; x < chosen.width; ++x) {
                if (!flatAt(chosen, x, y, f.radius, f.tolerance) || !flatAt(other, x, y, f.radius, f.tolerance)) continue;
                if (difference(pixelAt(chosen, x, y), pixelAt(other, x, y)) <= f.apart) continue;
                const double d = std::hypot(x - chosen.width / 2.0, y - chosen.height / 2.0);
                if (d < bestDistance) bestDistance = d, best = {{x, y}};
            }
        }
        ASSERT_TRUE(best.has_value()) << "no flat point where the two pictures differ";
        const auto [sx, sy] = shotPoint(*node, chosen, best->first, best->second, windowHeight);
        ASSERT_TRUE(sx >= 0 && sx < shot.width && sy >= 0 && sy < shot.height);
        const Rgb expected = pixelAt(chosen, best->first, best->second);
        EXPECT_LE(difference(pixelAt(shot, sx, sy), expected), f.tolerance + 2)
            << "at " << sx << "," << sy << ": " << pixelAt(shot, sx, sy) << " instead of " << expected;
    }

    // The dress: where the untinted dress was on top in the first shot, the second shows it in red.
    const auto* dressNode = e2e::findNodeByPicture(stepped["nodes"], "ipad_MO_Dress_1.png");
    ASSERT_NE(dressNode, nullptr);
    EXPECT_EQ(dressNode->at("color"), nlohmann::json::parse("[255, 0, 0]"));
    const engine::Image dress = picture("ipad_MO_Dress_1.png");
    ASSERT_FALSE(dress.empty());
    int checked = 0, light = 0;
    for (int y = 3; y < dress.height && checked < 25; y += 23) {
        for (int x = 3; x < dress.width && checked < 25; x += 23) {
            if (!flatAt(dress, x, y)) continue;
            const auto [sx, sy] = shotPoint(*dressNode, dress, x, y, windowHeight);
            if (sx < 0 || sx >= shot.width || sy < 0 || sy >= shot.height) continue;
            const Rgb colour = pixelAt(dress, x, y);
            if (difference(pixelAt(dressed, sx, sy), colour) > 3) continue;  // something over the dress there
            const Rgb red = tinted(colour, {255, 0, 0});
            EXPECT_LE(difference(pixelAt(shot, sx, sy), red), 3)
                << "at " << sx << "," << sy << ": " << pixelAt(shot, sx, sy) << " instead of " << red;
            ++checked;
            light += std::min({colour.r, colour.g, colour.b}) > 200 ? 1 : 0;
        }
    }
    EXPECT_GE(checked, 10) << "too few places where the dress shows";
    // A light dress, so the tint reads: red stays strong where green and blue go.
    EXPECT_GE(light, 5);
}

INSTANTIATE_TEST_SUITE_P(Devices, DressupShotTest,
                         testing::Values(DeviceCase{"ipadRetina", "ipad-retina", 2048},
                                         DeviceCase{"iphone5", "iphone5", 1136}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
