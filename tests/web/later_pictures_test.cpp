// The pictures that come after the first frame: the game waits only while it holds a stand-in,
// and on arrival the very textures it holds take the real pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/base/paths.h"
#include "engine/render/image.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "platform/web/later_pictures.h"
#include "tests/support/clean_engine.h"

namespace {

using platform::LaterPictures;

engine::Image filled(int width, int height, uint8_t red) {
    engine::Image image(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = red;
        image.pixels[i + 3] = 255;
    }
    return image;
}

class LaterPicturesTest : public testsupport::CleanEngineTest {
protected:
    void SetUp() override {
        // Must come first: the reset gives the test a new writable directory, and the assets path
        // is built from it.
        testsupport::CleanEngineTest::SetUp();
        assets_ = engine::joinPath(engine::writableDirectory(), "assets");
        engine::makeDirectories(assets_);
        cache_.setAssetsDirectory(assets_);
        // The first screen's picture, and a stand-in (transparent) for one that comes later.
        ASSERT_TRUE(engine::writePngFile(filled(4, 3, 10), engine::joinPath(assets_, "title.png")));
        ASSERT_TRUE(engine::writePngFile(engine::Image(6, 5), engine::joinPath(assets_, "dress.png")));
        ASSERT_TRUE(engine::writePngFile(engine::Image(2, 2), engine::joinPath(assets_, "sock.png")));
        // One name a line. The unnamed stream closes at the end of the statement, so the list is
        // on disk before a test reads it.
        std::ofstream(list()) << "dress.png\nsock.png\n";
    }
    std::string list() const { return engine::joinPath(assets_, "later-pictures.txt"); }
    // Only the file on disk changes here; a texture already held keeps its old pixels until
    // arrived() is called.
    void arrive(const char* name, const engine::Image& image) {
        ASSERT_TRUE(engine::writePngFile(image, engine::joinPath(assets_, name)));
    }

    std::string assets_;
    engine::TextureCache cache_;
};

// A list file that is not there counts as an empty list: the transparent dress.png is held, yet
// the game does not wait for it.
TEST_F(LaterPicturesTest, NothingComesLaterWithoutAList) {
    const LaterPictures later(engine::joinPath(assets_, "no-such-list.txt"));
    cache_.getTexture("dress.png");
    EXPECT_FALSE(later.pending());
    EXPECT_FALSE(later.gameWaits(cache_));
}

TEST_F(LaterPicturesTest, TheGameWaitsOnlyWhileItHoldsAStandIn) {
    LaterPictures later(list());
    EXPECT_TRUE(later.pending());
    cache_.getTexture("title.png");
    EXPECT_FALSE(later.gameWaits(cache_)) << "the first screen's pictures are all there";
    cache_.getTexture("sock.png");
    EXPECT_TRUE(later.gameWaits(cache_));
    arrive("sock.png", filled(2, 2, 200));
    // One call ends the wait for the whole list, though dress.png was not written anew in this
    // test.
    later.arrived(cache_);
    EXPECT_FALSE(later.pending());
    EXPECT_FALSE(later.gameWaits(cache_));
}

TEST_F(LaterPicturesTest, HeldTexturesTakeTheRealPixelsInPlace) {
    LaterPictures later(list());
    const std::shared_ptr<engine::Texture> held = cache_.getTexture("dress.png");
    // Read before the arrival, because the texture is changed in place and afterwards shows only
    // its new number.
    const uint64_t version = held->version();
    EXPECT_EQ(held->image().pixels[3], 0) << "a stand-in is transparent";
    arrive("dress.png", filled(6, 5, 200));
    arrive("sock.png", filled(2, 2, 90));

    EXPECT_EQ(later.arrived(cache_), 1) << "only the held picture is decoded";
    EXPECT_EQ(cache_.getTexture("dress.png"), held) << "the same texture, so its sprites show it";
    EXPECT_GT(held->version(), version) << "frames that show it draw it again";
    EXPECT_EQ(held->image().pixels[0], 200);
    EXPECT_EQ(held->image().pixels[3], 255);
    // Nobody held sock.png, so arrived() left it unloaded; the lookup below reads its new file for
    // the first time.
    EXPECT_FALSE(cache_.contains("sock.png"));
    EXPECT_EQ(cache_.getTexture("sock.png")->image().pixels[0], 90) << "one loaded later is the real one";
}

TEST_F(LaterPicturesTest, APictureOfAnotherSizeThanItsStandInIsLeftAsItWas) {
    LaterPictures later(list());
    const std::shared_ptr<engine::Texture> held = cache_.getTexture("dress.png");
    arrive("dress.png", filled(7, 5, 200));
    EXPECT_EQ(later.arrived(cache_), 0);
    EXPECT_EQ(held->width(), 6);
    EXPECT_EQ(held->image().pixels[0], 0);
    EXPECT_FALSE(later.gameWaits(cache_)) << "no longer pending: the game goes on";
}

}  // namespace
