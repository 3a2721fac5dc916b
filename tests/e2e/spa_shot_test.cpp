// The spa reached through the executable from the title screen's spa card, checked in its shots:
// the bubble tool's first pick-up refills the painting layer and the screen still looks like the
// clean face; a stroke shows the shampoo layer along the stroke and nowhere else; a refill in the
// middle of a stroke brings the clean face back. Positions come from the game's own dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/render/image_codec.h"
#include "tests/e2e/game_process.h"

namespace {

std::string assetsFolder() { return GLOW_ASSETS_DIR; }

struct SpaShotCase {
    const char* name;
    const char* device;
    float width, height;
};

void PrintTo(const SpaShotCase& c, std::ostream* os) { *os << c.name; }

class SpaShotTest : public testing::TestWithParam<SpaShotCase> {
protected:
    void SetUp() override { folder_ = e2e::freshTestFolder(); }

    e2e::GameRun run(const std::string& script) {
        e2e::writeFile(folder_, "play.script", script);
        return e2e::runGame({"--headless", "--device", GetParam().device, "--assets", assetsFolder(), "--data-dir",
                             folder_ + "/data", "--script", "play.script"},
                            folder_);
    }
    /// The script lines that reach the spa from the title screen, and the spa's dump.
    std::string toSpa() {
        const SpaShotCase& c = GetParam();
        EXPECT_EQ(run("dump title.json\n").exitCode, 0);
        const auto title = e2e::readDump(folder_ + "/title.json");
        const auto* card = e2e::findNodeByPicture(title["nodes"], "Spa-ipad.png");
        EXPECT_NE(card, nullptr);
        if (!card) return {};
        const std::string lines = e2e::tapLine(e2e::viewCentre(*card, c.height)) + "frames 2\n";
        EXPECT_EQ(run(lines + "dump spa.json\n").exitCode, 0);
        spa_ = e2e::readDump(folder_ + "/spa.json");
        EXPECT_EQ(spa_["screen"], "GameLayer2");
        return lines;
    }
    std::pair<float, float> centreOf(const char* picture) {
        const auto* node = e2e::findNodeByPicture(spa_["nodes"], picture);
        EXPECT_NE(node, nullptr) << picture;
        return node ? e2e::viewCentre(*node, GetParam().height) : std::pair<float, float>{0, 0};
    }
    /// "down X Y [ID]" and the like.
    static std::string line(const char* command, float x, float y, int id = 0) {
        std::ostringstream s;
        s << command << " " << x << " " << y << " " << id << "\n";
        return s.str();
    }
    /// A bubble stroke across the forehead (view y of design 670), clear of the pimples.
    std::string stroke() const {
        const float s = std::min(GetParam().width / 768, GetParam().height / 1024);
        std::string out;
        for (int i = 0; i <= 16; ++i) out += line("move", (300 + 10 * i) * s, GetParam().height - 670 * s);
        return out;
    }
    engine::Image shot(const char* name) const { return e2e::readShot(folder_ + "/" + name); }

    std::string folder_;
    nlohmann::json spa_;
};

// The pimples near the stroke, design points.
const std::pair<float, float> kPimples[] = {{383, 702}, {306, 638}, {381, 636}};

int difference(const engine::Image& a, const engine::Image& b, int x, int y) {
    const uint8_t* p = a.row(y) + x * 4;
    const uint8_t* q = b.row(y) + x * 4;
    return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

TEST_P(SpaShotTest, RefillLooksLikeTheCleanFaceAndAStrokeShowsTheShampooOnlyAlongIt) {
    const SpaShotCase& c = GetParam();
    const std::string spa = toSpa();
    ASSERT_FALSE(spa.empty());
    const auto [bx, by] = centreOf("ipad_Bubble.png");
    const float s = std::min(c.width / 768, c.height / 1024);
    auto result = run(spa + "shot clean.png\n" + line("down", bx, by) + "frames 2\nshot refill.png\ndump refill.json\n" +
                      stroke() + line("up", 460 * s, c.height - 670 * s) + "frames 3\nshot stroke.png\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(e2e::readDump(folder_ + "/refill.json")["fields"]["shampooPrepared"], true);

    const engine::Image clean = shot("clean.png"), refill = shot("refill.png"), painted = shot("stroke.png");
    ASSERT_FALSE(clean.empty() || refill.empty() || painted.empty());
    EXPECT_TRUE(refill.pixels == clean.pixels) << "after the refill the screen looks like the clean face";

    // The foam as the shot shows it where nothing is left of the painting layer: the shampoo
    // picture over the clean face (at scale 1 the picture's pixels are the window's).
    std::optional<engine::Image> foam;
    if (s == 1.0f) foam = engine::decodeImageFile(assetsFolder() + "/ipad_L_MO_Mask_2.png");
    const float radius = 50 * s, y0 = c.height - 670 * s;
    int along = 0, changed = 0;
    for (int y = static_cast<int>(y0 - 2 * radius); y < static_cast<int>(y0 + 2 * radius); ++y) {
        for (int x = static_cast<int>(200 * s); x < static_cast<int>(560 * s); ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            const float dx = cx < 300 * s ? 300 * s - cx : (cx > 460 * s ? cx - 460 * s : 0.0f);
            const float distance = std::hypot(dx, cy - y0);
            if (distance > radius + 1) {
                ASSERT_EQ(difference(painted, clean, x, y), 0) << "outside the stroke at " << x << "," << y;
            } else if (distance < radius * 0.4f) {
                ++along;
                changed += difference(painted, clean, x, y) > 10 ? 1 : 0;
                // The pimples lie above the painting layer: the foam shows under them, not over.
                const bool nearPimple = std::any_of(std::begin(kPimples), std::end(kPimples), [&](const auto& p) {
                    return std::hypot(cx - p.first * s, cy - (c.height - p.second * s)) < 15 * s;
                });
                if (!foam || nearPimple) continue;
                const uint8_t* f = foam->row(y - 323) + (x - 237) * 4;
                const uint8_t* under = clean.row(y) + x * 4;
                const uint8_t* got = painted.row(y) + x * 4;
                for (int ch = 0; ch < 3; ++ch) {
                    const int expected = f[ch] + (under[ch] * (255 - f[3]) + 127) / 255;
                    ASSERT_LE(std::abs(got[ch] - expected), 2) << "foam at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_GT(along, static_cast<int>(1000 * s * s));
    EXPECT_GT(changed, along / 2);
}

TEST_P(SpaShotTest, ARefillInTheMiddleOfAStrokeBringsTheCleanFaceBack) {
    const SpaShotCase& c = GetParam();
    const std::string spa = toSpa();
    ASSERT_FALSE(spa.empty());
    const auto [bx, by] = centreOf("ipad_Bubble.png");
    const auto [nx, ny] = centreOf("Ipad_Arrow_1.png");
    const auto [px, py] = centreOf("Ipad_Arrow_2.png");
    const float s = std::min(c.width / 768, c.height / 1024);
    // The first finger keeps painting while a second one steps to the rinse and back.
    const std::string play = spa + "shot clean.png\n" + line("down", bx, by) + stroke() + "frames 1\nshot painted.png\n" +
                             line("down", nx, ny, 1) + line("up", nx, ny, 1) + "frames 1\n" + line("down", px, py, 1) +
                             line("up", px, py, 1) + "frames 1\n" + line("up", 460 * s, c.height - 670 * s) +
                             "frames 3\nshot refilled.png\ndump refilled.json\n";
    auto result = run(play);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto dump = e2e::readDump(folder_ + "/refilled.json");
    EXPECT_EQ(dump["fields"]["stepIndex"], 0);
    EXPECT_EQ(dump["fields"]["activeTool"], 0);
    const engine::Image clean = shot("clean.png"), painted = shot("painted.png"), refilled = shot("refilled.png");
    ASSERT_FALSE(clean.empty() || painted.empty() || refilled.empty());
    ASSERT_TRUE(painted.pixels != clean.pixels) << "the stroke showed before the refill";
    EXPECT_TRUE(refilled.pixels == clean.pixels) << "the clean face is back";
}

INSTANTIATE_TEST_SUITE_P(Devices, SpaShotTest,
                         testing::Values(SpaShotCase{"ipad", "ipad", 768, 1024},
                                         SpaShotCase{"iphone5", "iphone5", 640, 1136},
                                         SpaShotCase{"ipadRetina", "ipad-retina", 1536, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
