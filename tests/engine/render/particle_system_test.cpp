// Particle descriptions and systems: parsing the property list, empty systems for missing or bad
// files, emission, motion in the parent's space, seeded repeatability and drawing.
#include "engine/scene/particle_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <limits>

#include "engine/base/log.h"
#include "engine/base/random_source.h"
#include "engine/render/compositor.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/particle_description.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using engine::ParticleDescription;
using engine::ParticleSystem;

// Used in two ways: as a full path prefix for engine::loadParticleDescription, and as the assets
// directory against which ParticleSystem::create looks up bare names such as "good.plist".
const std::string kFixtures = std::string(GLOW_TEST_FIXTURES) + "/render/particles";

class ParticleTest : public rendertest::RenderTest {
protected:
    // The base fixture is set up first, then its texture cache is pointed at the particle
    // fixtures. Tests that make their own files replace this directory before creating a system.
    void SetUp() override {
        rendertest::RenderTest::SetUp();
        controller().getTextureCache().setAssetsDirectory(kFixtures);
    }
    // Steps the system directly, with no scene or clock involved, so a test decides exactly how
    // much time passes. With the default step, 60 frames make one second; sums of 1/60 in float
    // are not exact, which is why counts over many frames are checked as ranges.
    static void run(ParticleSystem& system, int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) system.update(dt);
    }
    /// A still emitter: no speed, no spread, long life.
    static ParticleDescription still() {
        // The lifespan of 100 seconds outlasts every run here, so unless a test shortens it the
        // particle count equals the number of births. Fields not set here keep the defaults of
        // ParticleDescription.
        ParticleDescription d;
        d.maxParticles = 100;
        d.emissionRate = 10;
        d.particleLifespan = 100;
        d.startParticleSize = d.finishParticleSize = 4;
        d.finishColorAlpha = 1;
        d.textureFileName = "dot.png";
        return d;
    }
};

TEST_F(ParticleTest, ParsesEveryKeyOfAGoodFile) {
    std::string error;
    // The error text is streamed into the assertion below, so a fixture that fails to parse
    // reports its reason rather than just an empty optional.
    std::optional<ParticleDescription> d = engine::loadParticleDescription(kFixtures + "/good.plist", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->maxParticles, 50);
    // Pairs of parsed and expected value. The fixture gives the keys distinctive values where it
    // can, so a key stored in the wrong field shows up.
    const std::pair<float, float> floats[] = {
        {d->emissionRate, 20},          {d->duration, -1},           {d->particleLifespan, 1.5f},
        {d->particleLifespanVariance, 0.25f}, {d->speed, 40},        {d->speedVariance, 10},
        {d->angle, 90},                 {d->angleVariance, 20},      {d->gravityX, 0},
        {d->gravityY, -30.5f},          {d->sourcePositionVarianceX, 6}, {d->sourcePositionVarianceY, 2},
        {d->startParticleSize, 16},     {d->startParticleSizeVariance, 4}, {d->finishParticleSize, 32},
        {d->startColorRed, 1},          {d->startColorGreen, 0.5f},  {d->startColorBlue, 0.25f},
        {d->startColorAlpha, 1},        {d->finishColorRed, 0.2f},   {d->finishColorGreen, 0.3f},
        {d->finishColorBlue, 0.4f},     {d->finishColorAlpha, 0},
    };
    // The pairs carry no names, so the index is printed to find the failing one, counting from 0
    // in reading order.
    for (std::size_t i = 0; i < std::size(floats); ++i) EXPECT_FLOAT_EQ(floats[i].first, floats[i].second) << i;
    EXPECT_EQ(d->textureFileName, "dot.png");
    EXPECT_TRUE(d->blendAdditive);
}

TEST_F(ParticleTest, RejectsBadDescriptionsWithAReason) {
    // Each case pairs a document with a fragment its error must contain, usually the key at fault,
    // so a rejection for some other reason fails the test. The number cases cover text that is no
    // number, trailing characters (1x), a value beyond float's range (1e300), nan and a negative
    // count.
    const std::pair<const char*, const char*> cases[] = {
        {"<plist><dict><key>speed</key><real>1", "malformed"},
        {"<dict><key>speed</key><real>1</real></dict>", "plist"},
        {"<plist><dict><key>speed</key><string>fast</string></dict></plist>", "speed"},
        {"<plist><dict><key>speed</key><real>1x</real></dict></plist>", "speed"},
        {"<plist><dict><key>emissionRate</key><real>1e300</real></dict></plist>", "emissionRate"},
        {"<plist><dict><key>speed</key><real>nan</real></dict></plist>", "speed"},
        {"<plist><dict><key>maxParticles</key><real>-3</real></dict></plist>", "maxParticles"},
        {"<plist><dict><key>blendAdditive</key><real>1</real></dict></plist>", "blendAdditive"},
        {"<plist><dict><key>angle</key></dict></plist>", "angle"},
        {"<plist><dict><real>1</real></dict></plist>", "key"},
    };
    for (auto [xml, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(engine::parseParticleDescription(xml, &error)) << xml;
        EXPECT_NE(error.find(fragment), std::string::npos) << xml << " -> " << error;
    }
    // The counterpart to the rejections: an empty dictionary is valid, so no key is required.
    EXPECT_TRUE(engine::parseParticleDescription("<plist><dict/></plist>"));
}

TEST_F(ParticleTest, GoodFileMakesARunningSystemWithItsPicture) {
    // Capturing starts before the system is created, because loading is where a complaint would be
    // logged.
    engine::LogCapture log;
    auto system = ParticleSystem::create("good.plist");
    EXPECT_TRUE(system->hasDescription());
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->pictureName(), "dot.png");
    EXPECT_TRUE(log.lines().empty());
    run(*system, 60);
    // At 20 births a second, one second gives about 20 particles, and none has died yet, since the
    // shortest life is 1.5 - 0.25 = 1.25 seconds. The bound of 10 leaves wide room for rounding.
    EXPECT_GT(system->particleCount(), 10);
}

TEST_F(ParticleTest, MissingOrBadFileGivesAnEmptySystemAndOneLogLine) {
    for (const char* file : {"missing.plist", "malformed.plist", "wrong_type.plist"}) {
        SCOPED_TRACE(file);
        engine::LogCapture log;
        auto system = ParticleSystem::create(file);
        ASSERT_TRUE(system);
        EXPECT_FALSE(system->hasDescription());
        // An explicit start must not bring an empty system to life: after two seconds of updates
        // it still has no particles and is inactive. The log is counted after these calls, so they
        // may not add a second line either.
        system->start();
        run(*system, 120);
        EXPECT_EQ(system->particleCount(), 0);
        EXPECT_FALSE(system->isActive());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(file), std::string::npos);
        engine::Image frame(8, 8);
        engine::drawScene(*system, frame);  // draws nothing, does not crash
    }
}

TEST_F(ParticleTest, ANamedPipeAsTheDescriptionGivesAnEmptySystemAtOnce) {
    // The writable directory is a fresh folder per test; a pipe with no writer sits there.
    const std::string folder = engine::writableDirectory();
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A loader that opened the path without regard to its type could hang the whole test run
    // instead of failing.
    ASSERT_EQ(::mkfifo((folder + "/pipe.plist").c_str(), 0600), 0);
    controller().getTextureCache().setAssetsDirectory(folder);
    engine::LogCapture log;
    auto system = ParticleSystem::create("pipe.plist");
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->hasDescription());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("not a regular file"), std::string::npos) << log.lines()[0].text;
}

// 100 GB is 100 * 2^30 = 25 * 2^32 bytes, so its low 32 bits are all zero: cut to a 32-bit offset,
// the size passed to truncate would become 0 and the file would stay empty.
static_assert(sizeof(off_t) >= 8, "build with 64-bit file offsets (_FILE_OFFSET_BITS=64): 100 GB does not fit");

TEST_F(ParticleTest, AHugeDescriptionFileGivesAnEmptySystemWithoutBeingRead) {
    const std::string folder = engine::writableDirectory();
    const std::string path = folder + "/huge.plist";
    // truncate works on an existing path, so an empty file is created and closed first.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fclose(file);
    // Extending a file this way leaves a hole that reads as zeros; on file systems with sparse
    // files it takes almost no disk space, so the test stays quick as long as the content is not
    // read.
    ASSERT_EQ(::truncate(path.c_str(), 100LL << 30), 0);
    controller().getTextureCache().setAssetsDirectory(folder);
    engine::LogCapture log;
    auto system = ParticleSystem::create("huge.plist");
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->hasDescription());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("larger than"), std::string::npos) << log.lines()[0].text;
}

TEST_F(ParticleTest, EmitsAtItsRateUpToItsCapacityAndForItsDuration) {
    struct Case {
        int maxParticles;
        float duration;
        int minCount, maxCount;
        bool activeAfter;
    };
    // The rate is 10 a second and the run lasts one second. Unlimited in time, that is 10 births,
    // or 9 if rounding holds the last one back; a capacity of 5 stops the count at 5 but leaves
    // the system active; a duration of 0.5 allows about 5 births and then ends the activity.
    const Case cases[] = {{100, -1, 9, 10, true}, {5, -1, 5, 5, true}, {100, 0.5f, 4, 5, false}};
    for (const Case& c : cases) {
        ParticleDescription d = still();
        d.maxParticles = c.maxParticles;
        d.duration = c.duration;
        auto system = ParticleSystem::createWithDescription(d);
        run(*system, 60);
        EXPECT_GE(system->particleCount(), c.minCount);
        EXPECT_LE(system->particleCount(), c.maxCount);
        EXPECT_EQ(system->isActive(), c.activeAfter);
    }
    // Stopped, it emits no more and its particles live out their lives.
    ParticleDescription d = still();
    // With half a second to live, the particles born in the first 30 frames are all gone within
    // the 60 frames, one second, that follow the stop.
    d.particleLifespan = 0.5f;
    auto system = ParticleSystem::createWithDescription(d);
    run(*system, 30);
    EXPECT_GT(system->particleCount(), 0);
    system->stop();
    run(*system, 60);
    EXPECT_EQ(system->particleCount(), 0);
}

TEST_F(ParticleTest, ExtremeSettingsFinishTheFrameWithinTheirCapacity) {
    // Settings no sane file has, but a frame must still end: births are bounded by the room left,
    // whatever the rate, and a lifespan of zero or a negative capacity emits nothing.
    struct Case {
        const char* name;
        int maxParticles;
        float emissionRate;
        float lifespan;
        int expected;
    };
    // A rate of 1e12 asks for about 1.7e10 births in one frame, more than a 32-bit int can hold,
    // and the infinite rate asks for infinity. Both must end at the capacity of 300, not in an
    // overflowed count or an endless loop.
    const Case cases[] = {
        {"hugeRateFillsAtOnce", 300, 1e12f, 100, 300},
        {"infiniteRate", 300, std::numeric_limits<float>::infinity(), 100, 300},
        {"hugeRateZeroLifespan", 300, 1e12f, 0, 0},
        {"negativeCapacity", -1, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleDescription d = still();
        d.maxParticles = c.maxParticles;
        d.emissionRate = c.emissionRate;
        d.particleLifespan = c.lifespan;
        auto system = ParticleSystem::createWithDescription(d);
        run(*system, 30);
        EXPECT_EQ(system->particleCount(), c.expected);
    }
}

TEST_F(ParticleTest, AHugeCountIsCutToTheMostASystemKeeps) {
    ParticleDescription d = still();
    d.maxParticles = 1000000;
    // The rate fills the system at once and the lifespan keeps it full, so the count after three
    // frames shows the limit itself.
    d.emissionRate = 1e30f;
    d.particleLifespan = 1e30f;
    engine::LogCapture log;
    auto system = ParticleSystem::createWithDescription(d);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("maxParticles 1000000"), std::string::npos) << log.lines()[0].text;
    run(*system, 3);
    EXPECT_EQ(system->particleCount(), ParticleSystem::kMaxParticles);
    // The system's own description carries the reduced count, while the caller's d still says
    // 1000000.
    EXPECT_EQ(system->description().maxParticles, ParticleSystem::kMaxParticles);

    // At the limit itself nothing is said.
    engine::LogCapture quiet;
    d.maxParticles = ParticleSystem::kMaxParticles;
    run(*ParticleSystem::createWithDescription(d), 1);
    EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(ParticleTest, ATextureNameLeadingOutOfTheAssetsFolderGetsThePlaceholder) {
    ParticleDescription d = still();
    d.textureFileName = "../../../../etc/passwd";
    engine::LogCapture log;
    auto system = ParticleSystem::createWithDescription(d);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("out of the assets folder"), std::string::npos) << log.lines()[0].text;
    // A refused picture does not make the description invalid: the system keeps running with the
    // placeholder.
    EXPECT_TRUE(system->hasDescription());
    // The cache files the placeholder under the name exactly as given, not a normalised path, so
    // asking again with the same text finds it.
    ASSERT_EQ(controller().getTextureCache().names(), std::vector<std::string>{"../../../../etc/passwd"});
    EXPECT_TRUE(controller().getTextureCache().getTexture("../../../../etc/passwd")->isPlaceholder());
}

TEST_F(ParticleTest, ParticlesLiveInTheParentsSpaceAndMove) {
    ParticleDescription d = still();
    // 60 births a second at 1/60 second a frame is one birth per frame, so the single frame below
    // yields exactly one particle.
    d.emissionRate = 60;
    d.speed = 60;
    d.angle = 0;  // to the right
    d.gravityY = -10;
    auto system = ParticleSystem::createWithDescription(d);
    system->setPosition(10, 10);
    run(*system, 1);
    ASSERT_EQ(system->particleCount(), 1);
    // Moving the emitter changes where later particles are born but must not carry along the one
    // already flying.
    system->setPosition(50, 50);
    run(*system, 59);
    // Particles are held oldest first here: the front one was born at x = 10 and has travelled 60
    // units, while the back one has just left the emitter at x = 50 and moved about one unit. The
    // tolerance of 1.5 allows for one frame's step more or less.
    const ParticleSystem::Particle& first = system->particles().front();
    EXPECT_NEAR(first.position.x, 10 + 60, 1.5);  // a second at 60 units per second
    EXPECT_LT(first.position.y, 10);              // pulled down by gravity
    EXPECT_NEAR(system->particles().back().position.x, 51, 1.5);
}

TEST_F(ParticleTest, SeededRunsRepeatExactly) {
    ParticleDescription d = *engine::loadParticleDescription(kFixtures + "/good.plist");
    auto runWithSeed = [&](unsigned seed) {
        // Seeding comes before the system is created and run, so that both runs with one seed
        // start from the same point in the random sequence.
        ParticleSystem::seedRandom(seed);
        auto system = ParticleSystem::createWithDescription(d);
        run(*system, 90);
        std::vector<float> state;
        // Flattens the particles into plain floats that are compared exactly, without tolerance,
        // as a repeated run must match to the last bit.
        for (const auto& p : system->particles())
            state.insert(state.end(), {p.position.x, p.position.y, p.size, p.timeLeft, p.color[1]});
        return state;
    };
    const auto a = runWithSeed(42);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, runWithSeed(42));
    // Guards against a seed that is ignored, which would pass the equality check above.
    EXPECT_NE(a, runWithSeed(43));
}

TEST_F(ParticleTest, EmissionDrawsOnTheInstalledRandomSource) {
    // Returns the same number for each draw, so the variances all swing the same way and the
    // outcome can be worked out by hand.
    struct Fixed : engine::RandomSource {
        explicit Fixed(uint32_t v) : value(v) {}
        uint32_t next() override { return value; }
        uint32_t value;
    };
    struct Case {
        const char* name;
        uint32_t value;
        float unit;  // where the value lands in [-1, 1]
    } cases[] = {{"lowest", 0u, -1.0f}, {"middle", 0x80000000u, 0.0f}, {"highest", 0xFFFFFFFFu, 1.0f}};
    for (const Case& c : cases) {
        engine::installRandomSource(std::make_unique<Fixed>(c.value));
        ParticleDescription d = still();
        d.emissionRate = 60;
        d.particleLifespan = 2;
        d.particleLifespanVariance = 1;
        d.sourcePositionVarianceX = 10;
        d.sourcePositionVarianceY = 4;
        auto system = ParticleSystem::createWithDescription(d);
        system->setPosition(100, 50);
        run(*system, 1);
        ASSERT_EQ(system->particleCount(), 1) << c.name;
        const ParticleSystem::Particle& p = system->particles().front();
        EXPECT_NEAR(p.position.x, 100 + 10 * c.unit, 1e-3) << c.name;
        EXPECT_NEAR(p.position.y, 50 + 4 * c.unit, 1e-3) << c.name;
        // The frame that gives birth to the particle also ages it by a full step. For the lowest
        // value that is 2 - 1 - 1/60, about 0.983 seconds left; for the highest, 2 + 1 - 1/60,
        // about 2.983.
        EXPECT_NEAR(p.timeLeft, 2 + c.unit - 1.0f / 60.0f, 1e-4) << c.name;
    }
}

TEST_F(ParticleTest, DrawsInAFixedOrderLifespanThenXThenY) {
    // The draws of one particle come in one order on every CPU and compiler: lifespan, then the
    // source offset's x, then its y. A swap moves every particle of a seeded run elsewhere.
    struct Scripted : engine::RandomSource {
        explicit Scripted(std::vector<uint32_t> v) : values(std::move(v)) {}
        // Once the script runs out, draws land in the middle of the range, which adds no variance,
        // so the later draws do not disturb the position being checked.
        uint32_t next() override { return at < values.size() ? values[at++] : 0x80000000u; }
        std::vector<uint32_t> values;
        std::size_t at = 0;
    };
    struct Case {
        const char* name;
        std::vector<uint32_t> draws;  // lifespan, x, y; the rest land in the middle
        float x, y;                   // the offset expected
    } cases[] = {{"x high, y low", {0x80000000u, 0xFFFFFFFFu, 0u}, 10, -4},
                 {"x low, y high", {0x80000000u, 0u, 0xFFFFFFFFu}, -10, 4},
                 {"x middle, y high", {0x80000000u, 0x80000000u, 0xFFFFFFFFu}, 0, 4}};
    // In the first case the lifespan takes the middle value, x gets the highest (+1 * 10) and y
    // the lowest (-1 * 4), giving (110, 46). With x and y swapped it would be (90, 54). In the
    // last case, a lifespan that took no draw would leave y at 50 instead of 54.
    for (const Case& c : cases) {
        engine::installRandomSource(std::make_unique<Scripted>(c.draws));
        ParticleDescription d = still();
        d.emissionRate = 60;
        d.sourcePositionVarianceX = 10;
        d.sourcePositionVarianceY = 4;
        auto system = ParticleSystem::createWithDescription(d);
        system->setPosition(100, 50);
        run(*system, 1);
        ASSERT_EQ(system->particleCount(), 1) << c.name;
        const ParticleSystem::Particle& p = system->particles().front();
        EXPECT_NEAR(p.position.x, 100 + c.x, 1e-3) << c.name;
        EXPECT_NEAR(p.position.y, 50 + c.y, 1e-3) << c.name;
    }
    // The installed source outlives the test body, so it is removed here to keep later tests from
    // drawing on the script.
    engine::installRandomSource(nullptr);
}

TEST_F(ParticleTest, UpdatesWhileInTheRunningScene) {
    auto scene = runScene();
    auto system = ParticleSystem::createWithDescription(still());
    scene->addChild(system);
    // Nothing calls update directly here: the births must come from the running scene's frames
    // reaching its child.
    frames(30);
    EXPECT_GT(system->particleCount(), 0);
}

TEST_F(ParticleTest, DrawsEachParticleTintedWithItsAlphaAndBlend) {
    struct Case {
        bool additive;
        float alpha;
        rendertest::Px expected;
    };
    // The texture is white and the frame black, so red at alpha 0.5 comes out as 0.5 * 255,
    // rounded to 128, with either blend.
    const Case cases[] = {{true, 1, {255, 0, 0, 255}}, {false, 0.5f, {128, 0, 0, 255}}, {true, 0.5f, {128, 0, 0, 255}}};
    for (const Case& c : cases) {
        ParticleDescription d = still();
        d.maxParticles = 1;
        // About 16 births are due in the first frame, but the capacity of 1 leaves a single
        // particle, so nothing is drawn twice over the same pixels.
        d.emissionRate = 1000;
        // Start and finish colours are made equal, so the particle's age has no influence on the
        // tint.
        d.startColorGreen = d.startColorBlue = d.finishColorGreen = d.finishColorBlue = 0;
        d.startColorAlpha = d.finishColorAlpha = c.alpha;
        d.blendAdditive = c.additive;
        // The system sits two levels deep, so its window position comes from adding up the
        // parents' offsets, which the drawing must do.
        auto root = engine::Node::create();
        auto holder = engine::Node::create();
        holder->setPosition(4, 4);
        root->addChild(holder);
        auto system = ParticleSystem::createWithDescription(d);
        system->setTexture(rendertest::solidTexture(2, 2, {255, 255, 255, 255}));  // drawn at size 4
        system->setPosition(4, 4);  // window (8, 8)
        holder->addChild(system);
        run(*system, 1);
        engine::Image frame(16, 16);
        engine::drawScene(*root, frame);
        // A square of size 4 centred on (8, 8) covers pixels 6 to 9 both ways. The two inner
        // corners are checked for the tint, and the pixels diagonally outside them, 5 and 10, must
        // be untouched black with no tolerance.
        EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame, 6, 6), c.expected));
        EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame, 9, 9), c.expected));
        EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame, 5, 5), {0, 0, 0, 255}, 0));
        EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame, 10, 10), {0, 0, 0, 255}, 0));
    }
}

}  // namespace
