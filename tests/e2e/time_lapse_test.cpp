// The makeover's time-lapse, from the executable: the demo's play-through headless leaves an APNG
// in the data folder, read back frame by frame by the test's own reader (libpng decodes each
// frame): a quarter of the window, half-second steps that add up to the time from the spa's
// first frame to the certificate's, and a last frame that is the certificate's shot scaled down.
// A session that never leaves the title keeps none.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/image.h"
#include "tests/e2e/game_process.h"
#include "tests/support/apng_reader.h"

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string readText(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// The test's own quarter-size: each pixel the rounded mean of a 4 x 4 block, straight RGBA (the
/// shot is opaque, so straight and premultiplied agree).
std::vector<uint8_t> quarter(const engine::Image& shot) {
    const int w = shot.width / 4, h = shot.height / 4;
    std::vector<uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) sum += shot.row(y * 4 + dy)[(x * 4 + dx) * 4 + c];
                out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>((sum + 8) / 16);
            }
    return out;
}

TEST(TimeLapseTest, theDemoPlayThroughLeavesATimeLapseEndingOnTheCertificate) {
    const std::string folder = e2e::freshTestFolder();
    const e2e::GameRun run = e2e::runScript(folder, "ipad", readText(GLOW_DEMO_SCRIPT));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<uint8_t> bytes = readBytes(folder + "/data/timelapse.png");
    ASSERT_FALSE(bytes.empty()) << "no time-lapse in the data folder";
    const testsupport::ApngRead lapse = testsupport::readApng(bytes);
    ASSERT_EQ(lapse.error, "");
    EXPECT_EQ(lapse.width, 768 / 4);
    EXPECT_EQ(lapse.height, 1024 / 4);
    EXPECT_EQ(lapse.plays, 0);

    // The first frame is the spa's first: the tap that opens it ends two frames before the half
    // second that ends at its dump. The last is the certificate's: within the 0.3 s before its dump
    // (the finish button's capture and its follow-up come first). Every frame but the last two
    // lasts whole half seconds.
    const nlohmann::json spa = e2e::readDump(folder + "/dumps/02-spa.json");
    const nlohmann::json certificate = e2e::readDump(folder + "/dumps/13-certificate.json");
    const double spaShown = spa["time"].get<double>() - 0.5;
    const double certificateDump = certificate["time"].get<double>();
    const double played = certificateDump - spaShown;
    ASSERT_GE(lapse.frames.size(), 20u);
    const std::size_t samples = static_cast<std::size_t>(played / 0.5) + 2;
    EXPECT_LE(lapse.frames.size(), samples);
    double total = 0;
    for (std::size_t i = 0; i < lapse.frames.size(); ++i) {
        const double delay = lapse.frames[i].delaySeconds();
        total += delay;
        if (i + 2 < lapse.frames.size()) {
            const double steps = delay / 0.5;
            EXPECT_NEAR(steps, std::round(steps), 1e-9) << "frame " << i << " lasts " << delay << " s";
            EXPECT_GE(steps, 1.0) << "frame " << i;
        }
    }
    // The last frame holds two seconds before the animation starts over.
    EXPECT_GE(total - 2.0, played - 0.3 - 1e-6);
    EXPECT_LE(total - 2.0, played + 2.0 / 60.0 + 1e-6);

    // Nothing moves on the certificate, so its shot 0.3 s later is its first frame; the test's
    // mean rounds as the game's does, so no tolerance is needed.
    const engine::Image shot = e2e::readShot(folder + "/shots/13-certificate.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(lapse.frames.back().canvas == quarter(shot)) << "the last frame is not the certificate scaled down";
    // ... and the first frame is no certificate.
    EXPECT_FALSE(lapse.frames.front().canvas == quarter(shot));
}

TEST(TimeLapseTest, aSessionThatStaysOnTheTitleKeepsNone) {
    const std::string folder = e2e::freshTestFolder();
    const e2e::GameRun run = e2e::runScript(folder, "ipad", "wait 1\ntap 691 512\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(readBytes(folder + "/data/timelapse.png").empty());
}

}  // namespace
