// Frames drawn in bands on several threads: for every band count, each scene's frames equal, byte
// for byte, the frames one thread draws in one band, and a full redraw. The scenes are those whose
// drawing keeps state between draws: tinted and rotated particles (the per-draw scratch picture), a
// background resampled to the window (its copy made in bands), a picture painted with masked
// channels, and random changes of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/worker_pool.h"
#include "engine/render/color_mask.h"
#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "engine/render/pixman_canvas.h"
#include "engine/render/recording_canvas.h"
#include "engine/render/region_bands.h"
#include "engine/render/resample_cache.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using rendertest::sameAsFullRedraw;
using rendertest::solidTexture;
using rendertest::spriteAt;
using rendertest::textureFromPixels;

/// A window large enough that the background's resampled copy is made in bands too.
constexpr int kW = 384, kH = 384;
constexpr int kFrames = 24;

/// A scene and what changes it from frame to frame (frame number given).
struct Play {
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    std::function<void(int)> step;
};

std::shared_ptr<engine::Texture> softDot() {
    return textureFromPixels(4, 4, {{0, 0, 0, 0},        {90, 90, 90, 128},    {90, 90, 90, 128},    {0, 0, 0, 0},
                                    {90, 90, 90, 128},   {250, 250, 250, 255}, {250, 250, 250, 255}, {90, 90, 90, 128},
                                    {90, 90, 90, 128},   {250, 250, 250, 255}, {250, 250, 250, 255}, {90, 90, 90, 128},
                                    {0, 0, 0, 0},        {90, 90, 90, 128},    {90, 90, 90, 128},    {0, 0, 0, 0}});
}

/// A background picture smaller than the window, scaled up to fill it.
std::shared_ptr<engine::Sprite> scaledBackground() {
    std::vector<rendertest::Px> px;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) px.push_back({(x * 5) % 256, (y * 5) % 256, (x * y) % 256, 255});
    auto back = spriteAt(textureFromPixels(48, 48, px), kW / 2.0f, kH / 2.0f);
    back->setScale(kW / 48.0f);
    return back;
}

Play particles() {
    Play play;
    play.scene->addChild(scaledBackground(), -1);
    engine::ParticleSystem::seedRandom(7);
    auto dot = softDot();
    std::vector<std::shared_ptr<engine::ParticleSystem>> emitters;
    for (int k = 0; k < 3; ++k) {
        engine::ParticleDescription d;
        d.maxParticles = 600;
        d.emissionRate = 900;
        d.particleLifespan = 0.5f;
        d.particleLifespanVariance = 0.3f;
        d.speed = 160;
        d.speedVariance = 90;
        d.angleVariance = 180;
        d.startParticleSize = 4;
        d.startParticleSizeVariance = 3;
        d.finishParticleSize = 22;
        d.startColorRed = 1, d.startColorGreen = 0.4f, d.startColorBlue = 0.2f, d.startColorAlpha = 0.9f;
        d.finishColorRed = 0.2f, d.finishColorGreen = 0.7f, d.finishColorBlue = 1, d.finishColorAlpha = 0.2f;
        d.blendAdditive = k == 1;
        auto emitter = engine::ParticleSystem::createWithDescription(d);
        emitter->setTexture(dot);
        emitter->setRotation(k == 2 ? 33.0f : 0.0f);  // the third spray's quads are rotated
        play.scene->addChild(emitter, k);
        emitters.push_back(emitter);
    }
    play.step = [emitters](int frame) {
        for (std::size_t k = 0; k < emitters.size(); ++k) {
            emitters[k]->setPosition(90.0f + 100 * k + 40 * std::sin(frame * 0.3f + k), 190 + 120 * std::cos(frame * 0.2f));
            emitters[k]->update(1.0f / 60);
        }
    };
    return play;
}

Play scaledPictures() {
    Play play;
    play.scene->addChild(scaledBackground(), -1);
    auto card = spriteAt(solidTexture(40, 30, {200, 30, 90, 220}, "card"), 100, 100);
    auto turned = spriteAt(solidTexture(50, 20, {20, 200, 90, 255}, "turned"), 250, 250);
    auto tinted = spriteAt(softDot(), 200, 120);
    tinted->setScale(14);
    play.scene->addChild(card, 1);
    play.scene->addChild(turned, 2);
    play.scene->addChild(tinted, 3);
    play.step = [card, turned, tinted](int frame) {
        card->setScale(1.0f + 0.37f * frame);  // a new scale every frame: drawn without a copy
        turned->setRotation(frame * 11.0f);
        tinted->setColor({static_cast<uint8_t>(frame * 10), 180, static_cast<uint8_t>(255 - frame * 7)});
        tinted->setPosition(60.0f + frame * 11, 300.0f - frame * 9);
    };
    return play;
}

Play maskedPaint() {
    Play play;
    play.scene->addChild(scaledBackground(), -1);
    auto paint = engine::RenderTarget::create(96, 96);
    paint->clear(0.9f, 0.6f, 0.3f, 1);
    paint->setScale(3.5f);
    paint->setPosition(kW / 2.0f, kH / 2.0f);
    play.scene->addChild(paint, 1);
    auto stamp = spriteAt(softDot(), 0, 0);
    stamp->setScale(5);
    stamp->setBlendFunc(engine::kBlendOutReverse);
    auto dab = spriteAt(solidTexture(6, 6, {10, 120, 220, 255}, "dab"), 0, 0);
    play.step = [paint, stamp, dab](int frame) {
        // Window space maps onto the target's own pixels while drawing into it.
        paint->begin();
        engine::setColorMask(false, false, false, true);  // the eraser keeps the colour, lowers alpha
        stamp->setPosition(10.0f + (frame * 13) % 80, 12.0f + (frame * 7) % 70);
        paint->drawNode(*stamp);
        engine::setColorMask(true, false, true, true);  // green kept as it was
        dab->setPosition(80.0f - (frame * 5) % 70, 20.0f + (frame * 11) % 60);
        paint->drawNode(*dab);
        engine::setColorMask(true, true, true, true);
        paint->end();
    };
    return play;
}

Play randomChanges() {
    Play play;
    play.scene->addChild(scaledBackground(), -10);  // under every sprite, whatever z-order it takes
    auto pictures = std::vector<std::shared_ptr<engine::Texture>>{
        solidTexture(24, 16, {200, 100, 0, 255}, "a"), solidTexture(9, 31, {0, 80, 160, 160}, "b"), softDot(),
        textureFromPixels(2, 2, {{200, 0, 0, 200}, {0, 0, 0, 0}, {0, 120, 0, 120}, {90, 90, 90, 255}})};
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    for (int k = 0; k < 30; ++k) {
        auto s = spriteAt(pictures[k % pictures.size()], 13.0f * k, 11.0f * k);
        play.scene->addChild(s, k % 5);
        sprites.push_back(s);
    }
    auto random = std::make_shared<std::mt19937>(12345);
    play.step = [sprites, random](int) {
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(*random); };
        for (int n = 0; n < 6; ++n) {
            auto& s = sprites[std::uniform_int_distribution<std::size_t>(0, sprites.size() - 1)(*random)];
            switch (std::uniform_int_distribution<int>(0, 7)(*random)) {
                case 0: s->setPosition(uniform(-20, kW + 20), uniform(-20, kH + 20)); break;
                case 1: s->setRotation(uniform(0, 360)); break;
                case 2: s->setScale(uniform(0.3f, 9)); break;
                case 3: s->setOpacity(static_cast<uint8_t>(uniform(0, 255))); break;
                case 4: s->setColor({static_cast<uint8_t>(uniform(0, 255)), 90, static_cast<uint8_t>(uniform(0, 255))}); break;
                case 5: s->setVisible(!s->isVisible()); break;
                case 6: s->setLocalZOrder(static_cast<int>(uniform(-3, 6))); break;
                default: s->setBlendFunc(s->getBlendFunc() == engine::kBlendAdd ? engine::BlendFunc{} : engine::kBlendAdd);
            }
        }
    };
    return play;
}

struct SceneCase {
    const char* name;
    Play (*make)();
};

void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

const SceneCase kScenes[] = {
    {"particles", particles},
    {"scaled_pictures", scaledPictures},
    {"masked_paint", maskedPaint},
    {"random_changes", randomChanges},
};

/// The frames `kScenes` entry `scene` composes with `bands` bands on `threads` threads.
std::vector<engine::Image> framesOf(const SceneCase& scene, int bands, int threads) {
    engine::WorkerPool::shared().setThreadCount(threads);
    Play play = scene.make();
    engine::FrameComposer composer(kW, kH);
    composer.setBands(bands);
    std::vector<engine::Image> frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        play.step(frame);
        composer.compose(*play.scene);
        frames.push_back(composer.frame());
    }
    EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *play.scene));
    // A capture of the scene changed once more starts from the frame and redraws, in bands too,
    // only what changed: it equals the scene drawn whole.
    play.step(kFrames);
    engine::RecordingCanvas recorder;
    play.scene->visit(recorder, engine::AffineTransform::identity());
    engine::Image captured(kW, kH);
    EXPECT_TRUE(composer.drawFromFrame(recorder.quads(), captured));
    EXPECT_TRUE(sameAsFullRedraw(captured, *play.scene)) << "a capture started from the frame";
    return frames;
}

/// The first pixel where two frames differ, or "".
std::string firstDifference(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    if (std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size()) == 0) return "";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp(a.row(y) + x * 4, b.row(y) + x * 4, 4) != 0)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

class FrameBands : public rendertest::RenderTest, public testing::WithParamInterface<std::tuple<SceneCase, int>> {};

TEST_P(FrameBands, EveryFrameEqualsTheOneThreadDrawsInOneBand) {
    const auto [scene, bands] = GetParam();
    const std::vector<engine::Image> single = framesOf(scene, 1, 1);
    const std::vector<engine::Image> banded = framesOf(scene, bands, 4);
    ASSERT_EQ(banded.size(), single.size());
    for (std::size_t k = 0; k < single.size(); ++k) ASSERT_EQ(firstDifference(banded[k], single[k]), "") << "frame " << k;
}

std::string bandsCaseName(const testing::TestParamInfo<std::tuple<SceneCase, int>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) + "_bands";
}

// 100000 bands: more than the window has rows.
INSTANTIATE_TEST_SUITE_P(Scenes, FrameBands,
                         testing::Combine(testing::ValuesIn(kScenes), testing::Values(1, 2, 3, 7, 100000)), bandsCaseName);

using FrameBandsTest = rendertest::RenderTest;

TEST_F(FrameBandsTest, AutomaticBandsEqualOneThreadDrawingOneBand) {
    for (const SceneCase& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const std::vector<engine::Image> single = framesOf(scene, 1, 1);
        const std::vector<engine::Image> automatic = framesOf(scene, 0, 5);
        for (std::size_t k = 0; k < single.size(); ++k) ASSERT_EQ(firstDifference(automatic[k], single[k]), "") << "frame " << k;
    }
}

TEST_F(FrameBandsTest, TheResampleCacheSeesTheRequestsOfOneCanvasWhateverTheBands) {
    // A picture across every band: shown at one scale (its copy made at once, the first way it is
    // drawn), then at another (remembered at the first request, made at the second). Copies made
    // sooner or more often would mean the bands each asked the cache themselves.
    for (const int bands : {1, 4, 7}) {
        SCOPED_TRACE(testing::Message() << bands << " bands");
        engine::WorkerPool::shared().setThreadCount(4);
        auto scene = engine::Scene::create();
        auto texture = softDot();
        auto big = spriteAt(texture, kW / 2.0f, kH / 2.0f);
        big->setScale(80);
        scene->addChild(big);
        engine::FrameComposer composer(kW, kH);
        composer.setBands(bands);
        std::vector<std::size_t> copies;
        int frame = 0;
        for (const float scale : {80.0f, 90.0f, 90.0f, 90.0f}) {
            big->setScale(scale);
            big->setPosition(kW / 2.0f + 3 * frame++, kH / 2.0f);  // redrawn every frame
            composer.compose(*scene);
            copies.push_back(engine::ResampleCache::of(*texture).variantCount());
        }
        EXPECT_EQ(copies, (std::vector<std::size_t>{1, 1, 2, 2}));
        EXPECT_TRUE(sameAsFullRedraw(composer.frame(), *scene));
    }
}

TEST_F(FrameBandsTest, ALargeResampledCopyMadeInBandsEqualsOneMadeWhole) {
    std::vector<rendertest::Px> px;
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 53; ++x) px.push_back({(x * 7) % 256, (y * 9) % 256, (x + y) % 200, 200 + (x % 56)});
    auto texture = textureFromPixels(53, 37, px);
    // Scaled (and mirrored, and tinted), and rotated: both kinds of copy, large enough for bands.
    const engine::VariantKey keys[] = {
        {0, 0, 53, 37, 700, 500, 700 / 53.0, 500 / 37.0, false, false, {255, 255, 255}, false, {}},
        {3, 2, 40, 30, 611, 497, 611 / 40.0, 497 / 30.0, true, true, {200, 90, 30}, false, {}},
        {0, 0, 53, 37, 640, 640, 1, 1, false, false, {255, 255, 255}, true, {8.1, 4.7, -4.7, 8.1, 180, 10}},
    };
    for (const engine::VariantKey& key : keys) {
        engine::WorkerPool::shared().setThreadCount(1);
        pixman_image_t* whole = engine::ResampleCache::renderVariant(*texture, key);
        for (int threads : {2, 3, 5}) {
            engine::WorkerPool::shared().setThreadCount(threads);
            pixman_image_t* banded = engine::ResampleCache::renderVariant(*texture, key);
            EXPECT_EQ(std::memcmp(pixman_image_get_data(whole), pixman_image_get_data(banded),
                                  static_cast<std::size_t>(key.width) * key.height * 4),
                      0)
                << key.width << " x " << key.height << " on " << threads << " threads";
            pixman_image_unref(banded);
        }
        pixman_image_unref(whole);
    }
}

/// A region from boxes (left, top, right, bottom).
struct RegionOf {
    pixman_region32_t region;
    explicit RegionOf(const std::vector<std::array<int, 4>>& boxes) {
        pixman_region32_init(&region);
        for (const auto& b : boxes)
            pixman_region32_union_rect(&region, &region, b[0], b[1], static_cast<unsigned>(b[2] - b[0]),
                                       static_cast<unsigned>(b[3] - b[1]));
    }
    ~RegionOf() { pixman_region32_fini(&region); }
};

TEST_F(FrameBandsTest, BandsCoverTheRegionOnceInRowsOfAboutEqualArea) {
    const std::vector<std::vector<std::array<int, 4>>> regions = {
        {{0, 0, 100, 100}},
        {{0, 0, 300, 10}, {0, 10, 10, 200}, {50, 150, 60, 400}},  // a wide top, narrow below, a gap in rows
        {{5, 7, 6, 10}},                                          // three rows
        {{0, 0, 32, 32}, {64, 64, 96, 96}, {0, 500, 1000, 501}},
    };
    for (std::size_t r = 0; r < regions.size(); ++r) {
        RegionOf shape(regions[r]);
        const long long area = engine::regionArea(shape.region);
        for (int count : {1, 2, 3, 7, 100000}) {
            SCOPED_TRACE(testing::Message() << "region " << r << ", " << count << " bands");
            const std::vector<int> rows = engine::bandRows(shape.region, count);
            const pixman_box32_t* extents = pixman_region32_extents(&shape.region);
            ASSERT_GE(rows.size(), 2u);
            EXPECT_EQ(rows.front(), extents->y1);
            EXPECT_EQ(rows.back(), extents->y2);
            EXPECT_LE(static_cast<int>(rows.size()) - 1, count);
            for (std::size_t k = 1; k < rows.size(); ++k) EXPECT_LT(rows[k - 1], rows[k]);
            engine::RegionBands bands(shape.region, count);
            ASSERT_EQ(bands.size(), static_cast<int>(rows.size()) - 1);
            pixman_region32_t together;
            pixman_region32_init(&together);
            long long sum = 0, largest = 0;
            for (int k = 0; k < bands.size(); ++k) {
                const long long a = engine::regionArea(bands[k]);
                sum += a;
                largest = std::max(largest, a);
                pixman_region32_union(&together, &together, &bands[k]);
            }
            EXPECT_EQ(sum, area) << "every pixel in exactly one band";
            EXPECT_TRUE(pixman_region32_equal(&together, &shape.region));
            pixman_region32_fini(&together);
            // A band is at most its share plus one row of the region (a band ends on whole rows).
            const long long widest = extents->x2 - extents->x1;
            if (count <= extents->y2 - extents->y1) {
                EXPECT_LE(largest, area / count + widest + 1);
            }
        }
    }
}

}  // namespace
