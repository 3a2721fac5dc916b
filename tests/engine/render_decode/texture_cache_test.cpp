// Textures and the texture cache: the placeholder for pictures that cannot load (logged once per
// name), one texture per name, dropping what only the cache holds, and reloading changed files.
#include "engine/render/texture_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "../services/test_support.h"
#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture.h"

namespace {

using servicetest::ScratchDirectory;

// The tag the cache logs under. Counting only lines with this tag keeps lines logged elsewhere in
// the engine out of the expected counts.
constexpr const char* kTag = "TextureCache";

// Gives each test a cache of its own that finds the decode fixtures by bare name. Tests that write
// files either point the assets directory at a scratch directory and use getTexture, or pass a
// full path to addImage, which notices when the file behind the path has changed.
class TextureCacheTest : public servicetest::CleanEngineTest {
protected:
    void SetUp() override {
        CleanEngineTest::SetUp();
        cache.setAssetsDirectory(servicetest::fixturePath("decode"));
    }
    /// Puts a copy of a decode fixture at `path` the way the game writes files: atomically.
    static void copyFixture(const std::string& fixture, const std::string& path) {
        const std::string bytes = servicetest::readFile(servicetest::fixturePath("decode/" + fixture));
        // A failed ASSERT only leaves this helper, not the test that called it, so the test would
        // run on without the file.
        ASSERT_TRUE(engine::writeFileAtomically(path, bytes));
    }
    engine::TextureCache cache;
};

TEST(TextureTest, PlaceholderIsAnOpaqueMagentaChecker) {
    const auto texture = engine::Texture::placeholder("missing.png");
    EXPECT_TRUE(texture->isPlaceholder());
    EXPECT_EQ(texture->name(), "missing.png");
    ASSERT_EQ(texture->width(), 64);
    ASSERT_EQ(texture->height(), 64);
    EXPECT_EQ(texture->size(), engine::Size(64, 64));
    // Reads one pixel as four channels, four bytes to a pixel. They are widened to int so that a
    // failed comparison prints numbers and not characters.
    auto at = [&](int x, int y) {
        const uint8_t* p = texture->image().row(y) + x * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const std::array<int, 4> magenta{255, 0, 255, 255}, black{0, 0, 0, 255};
    // The squares are 8 pixels wide: (7, 7) is the last pixel of the first one, one step right or
    // down turns black, and a step both ways is magenta again. At (63, 63) both square indexes are
    // 7, their sum is even, so it is magenta too.
    EXPECT_EQ(at(0, 0), magenta);
    EXPECT_EQ(at(7, 7), magenta);
    EXPECT_EQ(at(8, 0), black);
    EXPECT_EQ(at(0, 8), black);
    EXPECT_EQ(at(8, 8), magenta);
    EXPECT_EQ(at(63, 63), magenta);
    EXPECT_FALSE(engine::Texture("real.png", engine::Image(1, 1)).isPlaceholder());
}

TEST_F(TextureCacheTest, LoadsEachPictureOnce) {
    const auto first = cache.getTexture("rgba_2x2.png");
    ASSERT_FALSE(first->isPlaceholder());
    EXPECT_EQ(first->name(), "rgba_2x2.png");
    EXPECT_EQ(first->size(), engine::Size(2, 2));
    // Compares pointers, not pixels: a second decode of the same file would look the same but fail
    // here.
    EXPECT_EQ(cache.getTexture("rgba_2x2.png"), first);
    // Nobody keeps this texture, yet its name is still listed below, because the cache holds a
    // reference of its own.
    EXPECT_EQ(cache.getTexture("solid_16x8.jpg")->width(), 16);
    EXPECT_TRUE(cache.contains("rgba_2x2.png"));
    EXPECT_EQ(cache.names(), (std::vector<std::string>{"rgba_2x2.png", "solid_16x8.jpg"}));
}

TEST_F(TextureCacheTest, MissingPictureGivesThePlaceholderAndOneLogLine) {
    engine::LogCapture capture;
    auto first = cache.getTexture("no_such_picture.png");
    auto second = cache.getTexture("no_such_picture.png");
    EXPECT_TRUE(first->isPlaceholder());
    EXPECT_EQ(first->name(), "no_such_picture.png");
    // The placeholder is cached under the name that was asked for, just like a loaded picture.
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache.names(), std::vector<std::string>{"no_such_picture.png"});

    const auto lines = capture.textsWithTag(kTag);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_picture.png"), std::string::npos) << lines[0];
    EXPECT_EQ(capture.lines().back().level, engine::LogLevel::Warn);

    // Dropped as unused and asked for again: still the placeholder, still reported only once.
    first.reset();
    second.reset();
    cache.removeUnusedTextures();
    // Both references had to go first, since a texture held elsewhere stays in the cache. With the
    // name really gone, the single log line at the end shows that the cache remembers what it
    // reported separately from the textures it holds.
    ASSERT_FALSE(cache.contains("no_such_picture.png"));
    EXPECT_TRUE(cache.getTexture("no_such_picture.png")->isPlaceholder());
    EXPECT_EQ(capture.textsWithTag(kTag).size(), 1u);
}

TEST_F(TextureCacheTest, CorruptPictureGivesThePlaceholderAndSaysWhy) {
    ScratchDirectory dir;
    cache.setAssetsDirectory(dir.path());
    // Starts with the genuine eight-byte PNG signature, so the file is recognised as a PNG and
    // fails only in what follows.
    servicetest::writeFile(dir.file("broken.png"), "\x89PNG\r\n\x1a\nthis is not the rest of a PNG");
    engine::LogCapture capture;
    EXPECT_TRUE(cache.getTexture("broken.png")->isPlaceholder());
    const auto lines = capture.textsWithTag(kTag);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.png"), std::string::npos);
    // The file name is in lower case, so it cannot satisfy this search; the match has to come from
    // the reason given.
    EXPECT_NE(lines[0].find("PNG"), std::string::npos) << lines[0];
}

TEST_F(TextureCacheTest, AHugePictureFileIsCorruptAndNotRead) {
    ScratchDirectory dir;
    cache.setAssetsDirectory(dir.path());
    // A sparse file reports its full length while taking up almost no disk space, which keeps the
    // test cheap.
    servicetest::writeSparseFile(dir.file("huge.png"), servicetest::kHugeFileSize);
    // One byte past the limit, to test the boundary itself as well as the extreme size above.
    servicetest::writeFile(dir.file("over.jpg"), std::string(engine::kMaxPictureFileBytes + 1, '\xFF'));
    for (const char* name : {"huge.png", "over.jpg"}) {
        engine::LogCapture capture;
        EXPECT_TRUE(cache.getTexture(name)->isPlaceholder()) << name;
        const auto lines = capture.textsWithTag(kTag);
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
        // The wording proves that the size check refused the file, and not a decoder that stumbled
        // over its contents.
        EXPECT_NE(lines[0].find("larger than"), std::string::npos) << lines[0];
    }
}

TEST_F(TextureCacheTest, APictureClaimingAHugeSizeGivesThePlaceholderAndSaysSo) {
    ScratchDirectory dir;
    cache.setAssetsDirectory(dir.path());
    // The 2 x 2 fixture with its header (and checksum) patched to 16384 x 16384.
    std::string png = servicetest::readFile(servicetest::fixturePath("decode/rgba_2x2.png"));
    // In a PNG the width is at byte 16 and the height at byte 20, both big-endian: 00 00 40 00 is
    // 0x4000, or 16384. The explicit length of 4 is needed because the string contains zero bytes.
    for (const std::size_t at : {16u, 20u}) png.replace(at, 4, std::string("\0\0\x40\0", 4));
    // The header's checksum covers its 4-byte type and 13 bytes of data, 17 bytes from offset 12,
    // and is stored big-endian at offset 29. Left stale, it could get the file refused for a bad
    // checksum before its size mattered.
    const auto crc = static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    servicetest::writeFile(dir.file("huge.png"), png);
    engine::LogCapture capture;
    EXPECT_TRUE(cache.getTexture("huge.png")->isPlaceholder());
    const auto lines = capture.textsWithTag(kTag);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("huge.png"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("unsupported size 16384 x 16384"), std::string::npos) << lines[0];
}

TEST_F(TextureCacheTest, NamesThatLeadOutOfTheAssetsFolderGiveThePlaceholder) {
    // A good picture sits right beside the assets folder; no name may reach it.
    ScratchDirectory dir;
    // The sub folder has to exist, or sub/../../outside.png would fail merely because the path
    // cannot be followed.
    std::filesystem::create_directories(dir.file("assets/sub"));
    copyFixture("rgba_2x2.png", dir.file("outside.png"));
    copyFixture("rgba_2x2.png", dir.file("assets/inside.png"));
    cache.setAssetsDirectory(dir.file("assets"));
    for (const char* name : {"../outside.png", "sub/../../outside.png", "./../outside.png"}) {
        engine::LogCapture capture;
        EXPECT_TRUE(cache.getTexture(name)->isPlaceholder()) << name;
        // Asked for twice so that the count below also covers the rule of one line per name.
        EXPECT_TRUE(cache.getTexture(name)->isPlaceholder()) << name;
        const auto lines = capture.textsWithTag(kTag);
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("out of the assets folder"), std::string::npos) << lines[0];
    }
    // Two dots are fine as long as the path ends up inside: sub/.. cancels out and leaves
    // assets/inside.png.
    EXPECT_FALSE(cache.getTexture("sub/../inside.png")->isPlaceholder());
}

TEST_F(TextureCacheTest, RemoveUnusedTexturesKeepsOnlyHeldOnes) {
    auto held = cache.getTexture("rgba_2x2.png");
    // The results of these two calls are dropped, so the cache is the sole owner of the picture
    // and of the placeholder, and both must go.
    cache.getTexture("solid_16x8.jpg");
    cache.getTexture("missing.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.names(), std::vector<std::string>{"rgba_2x2.png"});
    EXPECT_EQ(cache.getTexture("rgba_2x2.png"), held);

    held.reset();
    cache.removeUnusedTextures();
    EXPECT_TRUE(cache.names().empty());
    cache.getTexture("rgba_2x2.png");
    cache.removeAll();
    EXPECT_FALSE(cache.contains("rgba_2x2.png"));
}

TEST_F(TextureCacheTest, AddImageReloadsAFileThatChanged) {
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    copyFixture("rgba_2x2.png", path);
    const auto first = cache.addImage(path);
    ASSERT_FALSE(first->isPlaceholder());
    EXPECT_EQ(first->name(), path);
    EXPECT_EQ(first->width(), 2);
    EXPECT_EQ(cache.addImage(path), first);  // unchanged: the cached texture
    EXPECT_TRUE(cache.contains(path));

    copyFixture("gray_trns_3x1.png", path);
    const auto second = cache.addImage(path);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->width(), 3);
    EXPECT_EQ(first->width(), 2);  // whoever holds the old picture still has it whole
    // The new texture takes over the old one's entry, so the path is listed once.
    EXPECT_EQ(cache.names(), std::vector<std::string>{path});

}

TEST_F(TextureCacheTest, AddImageSeesAReplacedFileWithTheSameSizeAndTime) {
    // A snapshot rewritten within one timestamp tick: same length, same modification time, but a
    // new file renamed into place.
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    copyFixture("stored_red_1x1.png", path);
    const auto red = cache.addImage(path);
    ASSERT_EQ(red->image().pixels[0], 255);

    const std::string next = dir.file("IMAGE.next");
    copyFixture("stored_blue_1x1.png", next);
    struct stat old {};
    ASSERT_EQ(::stat(path.c_str(), &old), 0);
    // utimensat expects the access time first and the modification time second.
    const timespec times[2] = {old.st_atim, old.st_mtim};
    // The times are set before the rename, which carries them along. At the path, length and
    // modification time then match the old file, so a check of those two alone would miss the
    // change.
    ASSERT_EQ(::utimensat(AT_FDCWD, next.c_str(), times, 0), 0);
    ASSERT_EQ(::rename(next.c_str(), path.c_str()), 0);

    const auto blue = cache.addImage(path);
    EXPECT_NE(blue, red);
    EXPECT_EQ(blue->image().pixels[0], 0);
    EXPECT_EQ(blue->image().pixels[2], 255);
}

TEST_F(TextureCacheTest, AddImageOfAMissingFileShowsThePlaceholderUntilItAppears) {
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    engine::LogCapture capture;
    EXPECT_TRUE(cache.addImage(path)->isPlaceholder());
    EXPECT_TRUE(cache.addImage(path)->isPlaceholder());
    EXPECT_EQ(capture.textsWithTag(kTag).size(), 1u);

    // Unlike a texture that is merely cached, the placeholder must give way once a file can be
    // read at the path.
    copyFixture("rgba_2x2.png", path);
    const auto texture = cache.addImage(path);
    EXPECT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(texture->width(), 2);
}

}  // namespace
