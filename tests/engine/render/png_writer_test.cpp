// PNG writing: alpha survives a round trip through the decoder, saves are atomic (a failed write
// leaves the old file and no stray files) and report failure, and a window-sized frame saves.
#include "engine/render/png_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/render/compositor.h"
#include "engine/render/image_codec.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "tests/engine/render/render_test_support.h"

namespace {

namespace fs = std::filesystem;
using rendertest::near;
using rendertest::pixelAt;
using rendertest::Px;

/// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "glow-png-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::string path_;
};

std::string readFile(const std::string& path) {
    std::string out;
    engine::readWholeFile(path, out);
    return out;
}

engine::Image noisyImage(int w, int h) {
    engine::Image image(w, h);
    std::mt19937 random(5);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        uint8_t a = static_cast<uint8_t>(random());
        for (int c = 0; c < 3; ++c) image.pixels[i + c] = static_cast<uint8_t>(random() % (a + 1u));
        image.pixels[i + 3] = a;
    }
    return image;
}

using PngWriterTest = rendertest::RenderTest;

TEST_F(PngWriterTest, RoundTripKeepsAlphaAndColour) {
    const std::vector<Px> pixels = {{10, 20, 30, 255}, {64, 32, 16, 128}, {0, 0, 0, 0},
                                    {1, 0, 0, 1},      {255, 255, 255, 255}, {0, 0, 0, 200}};
    auto texture = rendertest::textureFromPixels(3, 2, pixels);
    TempDir dir;
    const std::string path = dir.path() + "/round.png";
    ASSERT_TRUE(engine::writePngFile(texture->image(), path));
    std::string error;
    std::optional<engine::Image> back = engine::decodeImageFile(path, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width, 3);
    ASSERT_EQ(back->height, 2);
    for (int i = 0; i < 6; ++i) {
        Px got = pixelAt(*back, i % 3, i / 3);
        EXPECT_EQ(got[3], pixels[i][3]) << i;
        EXPECT_TRUE(near(got, pixels[i], 1)) << i;
    }
    // The file holds straight alpha: had the premultiplied bytes been stored as they are, the
    // decoder would premultiply them again and the half-transparent pixel would come back halved.
}

TEST_F(PngWriterTest, EncodeRefusesAnEmptyImage) {
    EXPECT_FALSE(engine::encodePng(engine::Image()));
    engine::Image broken(4, 4);
    broken.pixels.resize(3);
    EXPECT_FALSE(engine::encodePng(broken));
}

TEST_F(PngWriterTest, FailedWriteLeavesThePreviousFileAndIsReported) {
    TempDir dir;
    const std::string path = dir.path() + "/IMAGE.png";
    ASSERT_TRUE(engine::writePngFile(rendertest::solidImage(2, 2, {255, 0, 0, 255}), path));
    const std::string before = readFile(path);
    ASSERT_LT(before.size(), 1000u);

    // Even root cannot write past the file size limit: the big picture fails half-way through.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    engine::LogCapture log;
    bool saved = engine::writePngFile(noisyImage(64, 64), path);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"IMAGE.png"});
    EXPECT_EQ(log.count("IMAGE.png"), 1u);
}

TEST_F(PngWriterTest, RenderTargetSavesIntoTheWritableDirectory) {
    TempDir dir;
    engine::setWritableDirectory(dir.path());
    auto rt = engine::RenderTarget::create(4, 3);
    rt->clear(0, 1, 0, 0.5f);
    ASSERT_TRUE(rt->saveToFile("IMAGE.png"));
    std::optional<engine::Image> back = engine::decodeImageFile(dir.path() + "/IMAGE.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->height, 3);
    EXPECT_TRUE(near(pixelAt(*back, 3, 2), {0, 128, 0, 128}, 1));

    // A writable directory that is really a regular file: the save fails and says so.
    const std::string notADir = dir.path() + "/plain-file";
    std::ofstream(notADir) << "x";
    engine::setWritableDirectory(notADir);
    engine::LogCapture log;
    EXPECT_FALSE(rt->saveToFile("IMAGE.png"));
    EXPECT_EQ(log.count("cannot write " + notADir + "/IMAGE.png"), 1u);
    EXPECT_EQ(readFile(notADir), "x");
}

TEST_F(PngWriterTest, WindowSizedFrameSavesAsAScreenshot) {
    auto scene = engine::Scene::create();
    auto sprite = rendertest::spriteAt(rendertest::solidTexture(300, 200, {0, 0, 200, 200}), 384, 512);
    sprite->setRotation(20);
    scene->addChild(sprite);
    engine::Image frame(768, 1024);
    engine::drawScene(*scene, frame);
    TempDir dir;
    const std::string path = dir.path() + "/shot.png";
    ASSERT_TRUE(engine::writePngFile(frame, path));
    std::optional<engine::Image> back = engine::decodeImageFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 768);
    EXPECT_EQ(back->height, 1024);
    EXPECT_EQ(back->pixels, frame.pixels);  // an opaque frame survives exactly
}

}  // namespace
