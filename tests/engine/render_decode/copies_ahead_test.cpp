// Resampled copies made ahead with a picture's decode: each is the very copy the compositor makes
// itself (whole or in bands), the texture's cache takes it in place of making one, within its
// budget, and a picture whose file, pixels or drawn scale changed gets a fresh copy instead.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../services/test_support.h"
#include "engine/base/worker_pool.h"
#include "engine/render/picture_preloader.h"
#include "engine/render/pixman_canvas.h"
#include "engine/render/png_writer.h"
#include "engine/render/resample_cache.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

using engine::PicturePreloader;
using engine::ResampleCache;
using engine::VariantKey;
using servicetest::ScratchDirectory;

/// A picture with a different colour and alpha in every pixel, so a resampling that reads the
/// wrong texel or row shows.
engine::Image pattern(int width, int height, int seed) {
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const uint8_t a = static_cast<uint8_t>(128 + (x * 7 + y * 3 + seed) % 128);
            p[0] = static_cast<uint8_t>(((x * 13 + seed) % 256) * a / 255);
            p[1] = static_cast<uint8_t>(((y * 29 + seed) % 256) * a / 255);
            p[2] = static_cast<uint8_t>(((x ^ y) + seed) % 256 * a / 255);
            p[3] = a;
        }
    }
    return image;
}

std::vector<uint8_t> bytesOf(pixman_image_t* image) {
    const auto* data = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
    return {data, data + static_cast<std::size_t>(pixman_image_get_stride(image)) * pixman_image_get_height(image)};
}

/// Draws `texture` whole at `scale` into a `frame` x `frame` target, as a sprite at the origin.
engine::Image drawAt(const engine::Texture& texture, float scale, int frame) {
    engine::Image target(frame, frame);
    engine::PixmanCanvas canvas(target);
    engine::TextureQuad quad;
    quad.texture = &texture;
    quad.source = engine::Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height()));
    quad.dest = {static_cast<float>(texture.width()), static_cast<float>(texture.height())};
    quad.toCanvas = engine::AffineTransform::scaling(scale, scale);
    canvas.drawTexture(quad);
    return target;
}

class CopiesAheadTest : public servicetest::CleanEngineTest {
protected:
    void SetUp() override {
        CleanEngineTest::SetUp();
        cache.setAssetsDirectory(dir.path());
    }
    void store(const std::string& name, const engine::Image& image) {
        ASSERT_TRUE(engine::writePngFile(image, dir.file(name)));
    }
    void prefetch(const std::string& name, std::vector<PicturePreloader::Scale> scales, int frame) {
        cache.prefetch(std::vector<engine::TextureCache::PictureAhead>{{name, std::move(scales)}}, frame, frame);
        cache.waitForPrefetch();
    }
    ScratchDirectory dir;
    engine::TextureCache cache;
};

struct CopyCase {
    const char* what;
    int width, height;
    float scale;
    int threads;
};

// Small copies are made whole; copies of at least two bands' area in bands on the pool.
const CopyCase kCopyCases[] = {
    {"small, magnified", 40, 30, 2.5f, 1},
    {"small, shrunk", 41, 33, 0.6f, 4},
    {"banded, one thread", 384, 512, 2.0f, 1},
    {"banded, four threads", 384, 512, 2.0f, 4},
    {"banded, odd scale", 390, 515, 1.37f, 3},
};

TEST_F(CopiesAheadTest, ACopyMadeAheadIsTheCopyTheCompositorMakes) {
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.what);
        engine::WorkerPool::shared().setThreadCount(c.threads);
        const engine::Image image = pattern(c.width, c.height, c.width);
        engine::CopiesAhead ahead;
        ahead.add(image, c.scale, c.scale, ResampleCache::budgetFor(4096, 4096));
        ASSERT_EQ(ahead.copies.size(), 1u);
        const VariantKey& key = ahead.copies[0].key;
        // The key the canvas asks for when it draws the whole picture at that scale.
        engine::Texture texture("p.png", image);
        drawAt(texture, c.scale, 4096 / 4);
        const std::vector<VariantKey> made = ResampleCache::of(texture).heldKeys();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(made[0] == key);
        engine::WorkerPool::shared().setThreadCount(1);
        pixman_image_t* own = ResampleCache::renderVariant(texture, key);
        EXPECT_EQ(bytesOf(ahead.copies[0].image), bytesOf(own));
        pixman_image_unref(own);
    }
}

TEST_F(CopiesAheadTest, NoCopyForADrawThatNeedsNoneOrPastTheBudget) {
    const engine::Image image = pattern(64, 64, 1);
    engine::CopiesAhead ahead;
    ahead.add(image, 1.0f, 1.0f, 1u << 30);  // drawn 1:1: straight from the texture
    EXPECT_TRUE(ahead.copies.empty());
    ahead.add(image, 2.0f, 2.0f, 128 * 128 * 4 - 1);
    EXPECT_TRUE(ahead.copies.empty());
    ahead.add(image, 2.0f, 2.0f, 128 * 128 * 4);
    ahead.add(image, 2.0f, 2.0f, 1u << 30);  // the same copy again
    ahead.add(image, 0.5f, 0.5f, 128 * 128 * 4);  // would pass the budget with the first
    ASSERT_EQ(ahead.copies.size(), 1u);
    EXPECT_EQ(ahead.bytes(), 128u * 128 * 4);
}

TEST_F(CopiesAheadTest, TheFirstFrameDrawsFromTheCopiesMadeAheadAndGivesTheSamePixels) {
    for (engine::PixelOrder order : {engine::PixelOrder::Rgba, engine::PixelOrder::Bgra}) {
        testsupport::ScopedPixelOrder scoped(order);
        engine::TextureCache plain;
        plain.setAssetsDirectory(dir.path());
        store("bg.png", pattern(300, 400, 5));
        prefetch("bg.png", {{2.0f, 2.0f}, {0.75f, 0.75f}}, 800);
        EXPECT_GT(cache.prefetchedBytes(), 300u * 400 * 4);
        const auto texture = cache.getTexture("bg.png");
        const std::vector<VariantKey> adopted = ResampleCache::of(*texture).heldKeys();
        ASSERT_EQ(adopted.size(), 2u);
        const engine::Image ahead = drawAt(*texture, 2.0f, 800);
        // Found, not made again: still the two copies, and the frame equals one without them.
        EXPECT_EQ(ResampleCache::of(*texture).heldKeys().size(), 2u);
        const auto other = plain.getTexture("bg.png");
        EXPECT_EQ(ResampleCache::of(*other).variantCount(), 0u);
        EXPECT_EQ(ahead.pixels, drawAt(*other, 2.0f, 800).pixels);
        EXPECT_TRUE(ResampleCache::of(*other).heldKeys().back() == ResampleCache::of(*texture).heldKeys().back());
        cache.removeAll();
    }
}

TEST_F(CopiesAheadTest, AdoptingKeepsToTheTexturesBudget) {
    engine::Texture texture("p.png", pattern(100, 100, 2));
    engine::CopiesAhead ahead;
    for (float s : {2.0f, 3.0f}) ahead.add(texture.image(), s, s, 1u << 30);
    ASSERT_EQ(ahead.copies.size(), 2u);
    // Room for the first (200 x 200) only.
    ResampleCache::of(texture).adopt(ahead, 200 * 200 * 4 + 100);
    EXPECT_TRUE(ahead.copies.empty());
    const std::vector<VariantKey> held = ResampleCache::of(texture).heldKeys();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].width, 200);
}

TEST_F(CopiesAheadTest, AFileRewrittenAfterItsCopyWasMadeIsCopiedAfresh) {
    store("p.png", pattern(64, 64, 3));
    prefetch("p.png", {{2.0f, 2.0f}}, 256);
    store("p.png", pattern(64, 64, 9));
    const auto texture = cache.getTexture("p.png");
    EXPECT_EQ(ResampleCache::of(*texture).variantCount(), 0u) << "the old file's copy was taken";
    engine::Texture fresh("fresh", pattern(64, 64, 9));
    EXPECT_EQ(drawAt(*texture, 2.0f, 256).pixels, drawAt(fresh, 2.0f, 256).pixels);
}

TEST_F(CopiesAheadTest, PixelsChangedAfterTheCopyWasAdoptedAreCopiedAfresh) {
    store("p.png", pattern(64, 64, 3));
    prefetch("p.png", {{2.0f, 2.0f}}, 256);
    const auto texture = cache.getTexture("p.png");
    ASSERT_EQ(ResampleCache::of(*texture).variantCount(), 1u);
    const engine::Image changed = pattern(64, 64, 11);
    texture->mutableImage() = changed;
    texture->pixelsChanged();
    engine::Texture fresh("fresh", changed);
    EXPECT_EQ(drawAt(*texture, 2.0f, 256).pixels, drawAt(fresh, 2.0f, 256).pixels);
}

TEST_F(CopiesAheadTest, AWindowScaleChangedBeforeThePictureIsUsedGetsTheNewScalesCopy) {
    store("p.png", pattern(64, 64, 4));
    prefetch("p.png", {{2.0f, 2.0f}}, 256);
    prefetch("p.png", {{3.0f, 3.0f}}, 256);
    const auto texture = cache.getTexture("p.png");
    const std::vector<VariantKey> held = ResampleCache::of(*texture).heldKeys();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].width, 192);
}

TEST_F(CopiesAheadTest, ABuildWithoutThreadsMakesNothingAhead) {
    store("p.png", pattern(64, 64, 4));
    cache.usePreloader(std::make_unique<PicturePreloader>(PicturePreloader::Mode::Off));
    prefetch("p.png", {{2.0f, 2.0f}}, 256);
    EXPECT_EQ(cache.prefetchedBytes(), 0u);
    EXPECT_EQ(ResampleCache::of(*cache.getTexture("p.png")).variantCount(), 0u);
}

struct OpacityCase {
    const char* what;
    /// The pixel given an alpha below 255, or -1 for none.
    int translucentPixel;
    uint8_t alpha;
};

// 100 x 100 pixels: the scan goes in blocks of 4096, so both sides of a block's edge are tried.
const OpacityCase kOpacityCases[] = {
    {"opaque", -1, 255},        {"first pixel clear", 0, 0},         {"last of a block", 4095, 254},
    {"first of a block", 4096, 254}, {"last pixel half", 9999, 128},
};

TEST_F(CopiesAheadTest, TheOpacityIsWorkedOutWithTheCopiesAndTheTexturesCacheTakesIt) {
    for (const OpacityCase& c : kOpacityCases) {
        SCOPED_TRACE(c.what);
        engine::Image image(100, 100);
        for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i % 251);
        if (c.translucentPixel >= 0) image.pixels[static_cast<std::size_t>(c.translucentPixel) * 4 + 3] = c.alpha;
        const bool opaque = c.translucentPixel < 0;
        EXPECT_EQ(ResampleCache::isOpaque(image), opaque);
        engine::CopiesAhead ahead;
        ahead.add(image, 1.0f, 1.0f, 1u << 30);  // no copy, but the opacity all the same
        ASSERT_TRUE(ahead.opaque.has_value());
        EXPECT_EQ(*ahead.opaque, opaque);
        engine::Texture texture("p.png", image);
        ResampleCache::adopt(texture, ahead, 1u << 30);
        EXPECT_EQ(ResampleCache::of(texture).isOpaque(), opaque);
        // A cache made by the frame looks for itself.
        engine::Texture drawn("q.png", image);
        EXPECT_EQ(ResampleCache::of(drawn).isOpaque(), opaque);
    }
    EXPECT_FALSE(ResampleCache::isOpaque(engine::Image()));
}

TEST_F(CopiesAheadTest, ATextureAdoptingCopiesTakesTheirOpacityInsteadOfLookingAgain) {
    const engine::Image image = pattern(64, 64, 6);  // translucent everywhere
    engine::CopiesAhead ahead;
    ahead.add(image, 2.0f, 2.0f, 1u << 30);
    ASSERT_EQ(ahead.opaque, std::optional<bool>(false));
    // What the copies say is what the cache holds: told otherwise, it believes them.
    ahead.opaque = true;
    engine::Texture texture("p.png", image);
    ResampleCache::adopt(texture, ahead, 1u << 30);
    EXPECT_TRUE(ResampleCache::of(texture).isOpaque());
    EXPECT_EQ(ResampleCache::of(texture).variantCount(), 1u);
    // A texture with a cache of its own already keeps what it found.
    engine::Texture seen("q.png", image);
    ResampleCache::of(seen);
    engine::CopiesAhead more;
    more.add(image, 2.0f, 2.0f, 1u << 30);
    more.opaque = true;
    ResampleCache::adopt(seen, more, 1u << 30);
    EXPECT_FALSE(ResampleCache::of(seen).isOpaque());
    EXPECT_EQ(ResampleCache::of(seen).variantCount(), 1u);
}

}  // namespace
