// The two pixel orders meet the outside at the same bytes: the red/blue swap itself, the PNG
// encoders (files are R, G, B, A whatever the order), and composing a scene (tints, blends, a
// render target's clear and colour mask, the placeholder) from pictures decoded in either order:
// the B, G, R, A frame is the R, G, B, A frame with red and blue exchanged, exactly.
#include "engine/render/pixel_order.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/color_mask.h"
#include "engine/render/compositor.h"
#include "engine/render/image_codec.h"
#include "engine/render/png_deflate_encoder.h"
#include "engine/render/png_writer.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

using engine::PixelOrder;
using testsupport::ScopedPixelOrder;

engine::Image swapped(const engine::Image& image) {
    engine::Image out(image.width, image.height);
    engine::swapRedAndBlue(image.pixels.data(), out.pixels.data(), static_cast<std::size_t>(image.width) * image.height);
    return out;
}

/// Premultiplied noise: opaque rows, translucent rows (every alpha, colour within it) and clear ones.
engine::Image noisePicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.row(y) + x * 4;
            const int a = y % 3 == 0 ? 255 : y % 3 == 1 ? static_cast<int>(random() % 256) : 0;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(a ? random() % (a + 1) : 0);
            p[3] = static_cast<uint8_t>(a);
        }
    }
    return image;
}

TEST(PixelOrderTest, TheSwapExchangesRedAndBlueOnlyAtEveryLengthAndInPlace) {
    for (std::size_t count : {0u, 1u, 2u, 3u, 8u, 37u}) {
        std::vector<uint8_t> from(count * 4);
        for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i * 7 + 1);
        std::vector<uint8_t> to(from.size(), 0);
        engine::swapRedAndBlue(from.data(), to.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(to[i * 4 + 0], from[i * 4 + 2]) << count << " pixels, pixel " << i;
            EXPECT_EQ(to[i * 4 + 1], from[i * 4 + 1]) << count << " pixels, pixel " << i;
            EXPECT_EQ(to[i * 4 + 2], from[i * 4 + 0]) << count << " pixels, pixel " << i;
            EXPECT_EQ(to[i * 4 + 3], from[i * 4 + 3]) << count << " pixels, pixel " << i;
        }
        std::vector<uint8_t> inPlace = from;
        engine::swapRedAndBlue(inPlace.data(), inPlace.data(), count);
        EXPECT_EQ(inPlace, to) << count << " pixels in place";
    }
}

TEST(PixelOrderTest, OrdersAreNamedAndOffsetsFollowTheOrder) {
    EXPECT_EQ(engine::parsePixelOrder("rgba"), PixelOrder::Rgba);
    EXPECT_EQ(engine::parsePixelOrder("bgra"), PixelOrder::Bgra);
    EXPECT_FALSE(engine::parsePixelOrder("BGRA"));
    EXPECT_FALSE(engine::parsePixelOrder("argb"));
    for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
        ScopedPixelOrder scoped(order);
        EXPECT_EQ(engine::parsePixelOrder(engine::pixelOrderName(order)), order);
        uint8_t px[4];
        engine::storePixel(px, 10, 20, 30, 40);
        EXPECT_EQ(px[engine::redOffset()], 10);
        EXPECT_EQ(px[1], 20);
        EXPECT_EQ(px[engine::blueOffset()], 30);
        EXPECT_EQ(px[3], 40);
        EXPECT_EQ(px[0], order == PixelOrder::Rgba ? 10 : 30);
    }
}

// Every encoder writes the file from the pixels in the engine's order: the same picture held in
// either order gives the same bytes, opaque rows (read in place in R, G, B, A) and others alike.
TEST(PixelOrderTest, EveryEncoderWritesTheSameFileInEitherOrder) {
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"odd", 13, 7}, {"wide", 64, 5}, {"one pixel", 1, 1}};
    for (const auto& size : sizes) {
        const engine::Image rgba = noisePicture(size.width, size.height, 5);
        const engine::Image bgra = swapped(rgba);
        const auto fastRgba = engine::encodePngFast(rgba);
        const auto libpngRgba = engine::encodePng(rgba);
        std::vector<uint8_t> smallRgba;
        const std::size_t smallRgbaLength = engine::compressPngScanlines(rgba, smallRgba, true);
        smallRgba.resize(smallRgbaLength);
        ScopedPixelOrder scoped(PixelOrder::Bgra);
        ASSERT_TRUE(fastRgba && libpngRgba) << size.name;
        EXPECT_EQ(engine::encodePngFast(bgra), fastRgba) << size.name;
        EXPECT_EQ(engine::encodePng(bgra), libpngRgba) << size.name;
        std::vector<uint8_t> smallBgra;
        smallBgra.resize(engine::compressPngScanlines(bgra, smallBgra, true));
        EXPECT_EQ(smallBgra, smallRgba) << size.name;
        // And read back, the file gives the picture in the order it was held in.
        const auto decoded = engine::decodeImage(*fastRgba);
        ASSERT_TRUE(decoded) << size.name;
        EXPECT_EQ(decoded->pixels, bgra.pixels) << size.name;
    }
}

/// A scene of pictures decoded from `files`: an opaque background, a translucent picture rotated,
/// scaled, tinted and faded, an added one tinted, a render target cleared with a colour and drawn
/// into with only red and alpha writable, and the placeholder.
engine::Image composeTestScene(const std::vector<std::vector<uint8_t>>& files) {
    auto texture = [&](std::size_t i) {
        auto image = engine::decodeImage(files[i]);
        EXPECT_TRUE(image);
        return std::make_shared<engine::Texture>("picture", image ? std::move(*image) : engine::Image(1, 1));
    };
    auto scene = engine::Scene::create();
    scene->addChild(rendertest::spriteAt(texture(0), 24, 20));
    auto turned = rendertest::spriteAt(texture(1), 20, 22);
    turned->setRotation(30);
    turned->setScale(1.5f);
    turned->setColor({200, 90, 30});
    turned->setOpacity(180);
    scene->addChild(turned);
    auto added = rendertest::spriteAt(texture(1), 34, 12);
    added->setBlendFunc(engine::kBlendAdd);
    added->setColor({40, 250, 120});
    scene->addChild(added);

    auto target = engine::RenderTarget::create(20, 16);
    target->clear(0.9f, 0.3f, 0.1f, 0.8f);
    auto stamp = rendertest::spriteAt(texture(1), 10, 8);
    target->begin();
    engine::setColorMask(true, false, false, true);
    target->drawNode(*stamp);
    engine::setColorMask(true, true, true, true);
    target->end();
    target->setPosition(12, 30);
    scene->addChild(target);
    scene->addChild(rendertest::spriteAt(engine::Texture::placeholder("missing.png"), 40, 34));

    engine::Image frame(48, 40);
    engine::drawScene(*scene, frame);
    return frame;
}

using PixelOrderSceneTest = rendertest::RenderTest;

TEST_F(PixelOrderSceneTest, TheSceneComposedInBgraIsTheRgbaSceneWithRedAndBlueExchanged) {
    std::vector<std::vector<uint8_t>> files;
    for (const engine::Image& picture : {noisePicture(48, 40, 1), noisePicture(14, 11, 2)}) {
        // The translucent picture as a PNG file (straight alpha, as the game's files are).
        const auto bytes = engine::encodePng(picture);
        ASSERT_TRUE(bytes);
        files.push_back(*bytes);
    }
    const engine::Image rgba = composeTestScene(files);
    ScopedPixelOrder scoped(PixelOrder::Bgra);
    const engine::Image bgra = composeTestScene(files);
    ASSERT_EQ(bgra.pixels.size(), rgba.pixels.size());
    const engine::Image back = swapped(bgra);
    for (int y = 0; y < rgba.height; ++y)
        for (int x = 0; x < rgba.width; ++x)
            ASSERT_EQ(rendertest::pixelAt(back, x, y), rendertest::pixelAt(rgba, x, y))
                << "at " << x << ", " << y << ": " << rendertest::show(rendertest::pixelAt(back, x, y)) << " against "
                << rendertest::show(rendertest::pixelAt(rgba, x, y));
}

}  // namespace
