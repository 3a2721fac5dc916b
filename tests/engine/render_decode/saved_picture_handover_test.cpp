// A picture handed from its save to the texture cache: the saver's read-back equals a decode of the
// file it wrote (opaque and translucent, both channel orders); the saver keeps it only for a save
// that asked, once written, and only while that save is the path's latest; the cache makes the
// texture from it only while the file is the one written, and decodes (or shows the placeholder,
// with its log line) otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/atomic_file.h"
#include "engine/base/file_stamp.h"
#include "engine/base/log.h"
#include "engine/render/image_codec.h"
#include "engine/render/png_writer.h"
#include "engine/render/resample_cache.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/services/png_saver.h"
#include "tests/engine/services/test_support.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

using engine::PixelOrder;
using engine::PngSaver;
using servicetest::ScratchDirectory;
using testsupport::ScopedPixelOrder;

/// A w x h picture of noise. Opaque, or with every kind of alpha a composed picture can hold:
/// 0 with and without colour left over (additive blending leaves some), partial with valid
/// premultiplied channels and with channels above alpha, and 255.
engine::Image noise(int w, int h, uint32_t seed, bool opaque) {
    engine::Image image(w, h);
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state >> 24);
    };
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        uint8_t* p = &image.pixels[i];
        const uint8_t a = opaque ? 255 : next();
        const bool overflowing = !opaque && next() < 32;
        for (int c = 0; c < 3; ++c) p[c] = overflowing ? next() : static_cast<uint8_t>(next() * a / 255);
        p[3] = a;
    }
    return image;
}

bool samePixels(const engine::Image& a, const engine::Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

std::vector<uint8_t> bytesOf(pixman_image_t* image) {
    const auto* data = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
    return {data, data + static_cast<std::size_t>(pixman_image_get_stride(image)) * pixman_image_get_height(image)};
}

struct ReadBackCase {
    const char* name;
    PixelOrder order;
    bool opaque;
};

void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }

const ReadBackCase kReadBacks[] = {
    {"OpaqueRgba", PixelOrder::Rgba, true},
    {"OpaqueBgra", PixelOrder::Bgra, true},
    {"TranslucentRgba", PixelOrder::Rgba, false},
    {"TranslucentBgra", PixelOrder::Bgra, false},
};

class PngReadBackTest : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(PngReadBackTest, EqualsADecodeOfTheFileWritten) {
    const ScopedPixelOrder order(GetParam().order);
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    // Odd sizes, so the encoder's two-pixel steps meet a lone last pixel.
    const engine::Image picture = noise(67, 41, 5, GetParam().opaque);
    ASSERT_TRUE(engine::writePngFile(picture, path));
    const std::optional<engine::Image> decoded = engine::decodeImageFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(samePixels(engine::pngReadBack(picture), *decoded));
    // Only an opaque picture survives its file unchanged: the translucent case must test the
    // round trip, not a copy.
    EXPECT_EQ(samePixels(picture, *decoded), GetParam().opaque);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngReadBackTest, ::testing::ValuesIn(kReadBacks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The saver keeps what it wrote -----------------------------------------------------------

class SaverKeepsTest : public servicetest::CleanEngineTest {
protected:
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
};

TEST_P(PngReadBackTest, TheSaverKeepsWhatDecodingItsFileGivesTiedToTheFilesStamp) {
    const ScopedPixelOrder order(GetParam().order);
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    PngSaver saver(PngSaver::Mode::Background);
    saver.save(noise(64, 48, 9, GetParam().opaque), path, {.keepWritten = true})->wait();
    std::optional<engine::SavedPicture> kept = saver.takeWritten(path);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->path, path);
    EXPECT_EQ(kept->order, GetParam().order);
    EXPECT_EQ(kept->stamp, engine::fileStampOf(path));
    const std::optional<engine::Image> decoded = engine::decodeImageFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(samePixels(kept->image, *decoded));
    EXPECT_FALSE(saver.takeWritten(path)) << "taken once";
}

TEST_P(PngReadBackTest, TheSaverMakesTheCopiesAskedForFromThePixelsItKeeps) {
    const ScopedPixelOrder order(GetParam().order);
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    PngSaver saver(PngSaver::Mode::Immediate);
    PngSaver::SaveOptions options{.keepWritten = true};
    // 1:1 needs no copy; a stretch of its own on each axis does.
    options.copyScales = {{0.5, 0.5}, {1.0, 1.0}, {1.5, 0.75}};
    options.frameWidth = 64;
    options.frameHeight = 48;
    saver.save(noise(64, 48, 9, GetParam().opaque), path, std::move(options))->wait();
    std::optional<engine::SavedPicture> kept = saver.takeWritten(path);
    ASSERT_TRUE(kept);
    ASSERT_NE(kept->copies, nullptr);
    EXPECT_EQ(kept->copyBudget, engine::ResampleCache::budgetFor(64, 48));
    EXPECT_EQ(kept->copies->opaque, std::optional<bool>(GetParam().opaque));
    const std::vector<engine::PictureScale> copied = {{0.5, 0.5}, {1.5, 0.75}};
    ASSERT_EQ(kept->copies->copies.size(), copied.size());
    for (std::size_t i = 0; i < copied.size(); ++i) {
        const engine::CopiesAhead::Copy& copy = kept->copies->copies[i];
        const std::optional<engine::VariantKey> key = engine::wholePictureKey(64, 48, copied[i].x, copied[i].y);
        ASSERT_TRUE(key);
        EXPECT_TRUE(copy.key == *key) << "copy " << i;
        // Made from the pixels kept (what decoding the file gives), exactly as the frame would.
        pixman_image_t* own = engine::ResampleCache::renderVariant(kept->image, *key, false);
        EXPECT_TRUE(bytesOf(copy.image) == bytesOf(own)) << "copy " << i;
        pixman_image_unref(own);
    }

    saver.save(noise(64, 48, 9, GetParam().opaque), path, {.keepWritten = true})->wait();
    kept = saver.takeWritten(path);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->copies, nullptr) << "no copies asked for";
}

TEST_F(SaverKeepsTest, NothingIsKeptUnlessTheSaveAskedAndItsFileWasWritten) {
    PngSaver saver(PngSaver::Mode::Immediate);
    saver.save(noise(8, 8, 1, true), path);
    EXPECT_FALSE(saver.takeWritten(path)) << "not asked";

    saver.save(noise(8, 8, 2, true), path, {.keepWritten = true});
    EXPECT_FALSE(saver.takeWritten(dir.file("other.png"))) << "another path";
    EXPECT_TRUE(saver.takeWritten(path));

    servicetest::writeFile(dir.file("plain-file"), "x");
    const std::string unwritable = dir.file("plain-file/IMAGE.png");
    saver.save(noise(8, 8, 3, true), unwritable, {.keepWritten = true});
    EXPECT_FALSE(saver.takeWritten(unwritable)) << "the write failed";
}

TEST_F(SaverKeepsTest, ALaterSaveOrFailureOfThePathLetsGoOfWhatWasKept) {
    PngSaver saver(PngSaver::Mode::Manual);
    saver.save(noise(8, 8, 1, true), path, {.keepWritten = true});
    EXPECT_FALSE(saver.takeWritten(path)) << "not written yet";
    saver.runQueued();
    // A newer picture asked for (not kept) will replace the file.
    saver.save(noise(8, 8, 2, true), path);
    EXPECT_FALSE(saver.takeWritten(path));
    saver.runQueued();
    EXPECT_FALSE(saver.takeWritten(path));

    saver.save(noise(8, 8, 3, true), path, {.keepWritten = true});
    saver.runQueued();
    saver.recordFailure(path);
    EXPECT_FALSE(saver.takeWritten(path)) << "the latest save failed";

    // One written while a newer one of the path waits is not kept either.
    saver.save(noise(8, 8, 4, true), path, {.keepWritten = true});
    saver.runQueued();
    saver.save(noise(8, 8, 5, true), path, {.keepWritten = true});
    saver.save(noise(8, 8, 6, true), path, {.keepWritten = true});
    saver.runQueued();
    std::optional<engine::SavedPicture> kept = saver.takeWritten(path);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(samePixels(kept->image, noise(8, 8, 6, true))) << "the latest picture";
}

TEST_F(SaverKeepsTest, OneWrittenWhileANewerSaveOfThePathWaitsIsNotKept) {
    // The second picture is asked for once the worker has taken the first off the queue, which
    // is large, so that it is usually still being written then (had it finished already, asking
    // for the second lets go of it too). Either way the file ends up holding the second picture,
    // which was not to be kept.
    PngSaver saver(PngSaver::Mode::Background);
    saver.save(noise(768, 1024, 1, true), path, {.keepWritten = true});
    while (saver.queuedCount() > 0) std::this_thread::yield();
    saver.save(noise(8, 8, 2, true), path);
    saver.waitUntilIdle();
    EXPECT_FALSE(saver.takeWritten(path));
}

// ---- The cache takes it while the file is unchanged ------------------------------------------

/// What addImage gives after the hand-over and the change to the file.
enum class Expect { HandedOver, Decoded, Placeholder };

struct HandOverCase {
    const char* name;
    /// Done to the file (or the process) after the hand-over.
    void (*change)(const std::string& path);
    Expect expect;
    /// The path handed over is another file beside the one asked for.
    bool otherPath = false;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

void writeOther(const std::string& path) { ASSERT_TRUE(engine::writePngFile(noise(20, 10, 77, true), path)); }

const HandOverCase kHandOvers[] = {
    {"Unchanged", [](const std::string&) {}, Expect::HandedOver},
    {"ReplacedByAnotherPicture", writeOther, Expect::Decoded},
    {"RewrittenInPlace",
     [](const std::string& path) {
         // The same bytes written again into the same file: only its time tells.
         const std::string bytes = servicetest::readFile(path);
         timespec later{};
         ::clock_gettime(CLOCK_REALTIME, &later);
         later.tv_sec += 5;
         servicetest::writeFile(path, bytes);
         const timespec times[2] = {later, later};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
     },
     Expect::Decoded},
    {"Removed", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, Expect::Placeholder},
    {"Truncated",
     [](const std::string& path) {
         const std::string bytes = servicetest::readFile(path);
         ASSERT_TRUE(engine::writeFileAtomically(path, bytes.substr(0, bytes.size() / 2)));
     },
     Expect::Placeholder},
    {"OtherPixelOrderNow", [](const std::string&) { engine::setPixelOrder(PixelOrder::Bgra); }, Expect::Decoded},
    {"HandedOverForAnotherPath", [](const std::string&) {}, Expect::Decoded, true},
};

class CacheHandOverTest : public servicetest::CleanEngineTest, public ::testing::WithParamInterface<HandOverCase> {
protected:
    void TearDown() override { engine::setPixelOrder(PixelOrder::Rgba); }
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    engine::TextureCache cache;
};

TEST_P(CacheHandOverTest, TakesThePixelsOnlyWhileTheFileIsTheOneWritten) {
    const HandOverCase& c = GetParam();
    const engine::Image written = noise(32, 24, 3, true);
    ASSERT_TRUE(engine::writePngFile(written, path));
    // Pixels that are not the file's, so a texture made from them cannot be a decode.
    const engine::Image marked = noise(32, 24, 4, true);
    const std::string handedPath = c.otherPath ? dir.file("other.png") : path;
    if (c.otherPath) {
        ASSERT_TRUE(engine::writePngFile(written, handedPath));
    }
    engine::SavedPicture picture{handedPath, engine::fileStampOf(handedPath), PixelOrder::Rgba, marked};
    // A copy of the marked pixels: it may only go with them.
    picture.copies = std::make_shared<engine::CopiesAhead>();
    picture.copies->add(marked, 2.0, 2.0, 1u << 30);
    picture.copyBudget = 1u << 30;
    const engine::VariantKey copyKey = picture.copies->copies.at(0).key;
    cache.handOver(std::move(picture));
    c.change(path);

    engine::LogCapture log;
    const auto texture = cache.addImage(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name(), path);
    EXPECT_EQ(cache.handedOverPath(), c.otherPath ? handedPath : "") << "let go once asked for";
    switch (c.expect) {
        case Expect::HandedOver:
            EXPECT_TRUE(samePixels(texture->image(), marked));
            EXPECT_TRUE(log.lines().empty());
            EXPECT_TRUE(engine::heldCopyKeys(*texture) == std::vector<engine::VariantKey>{copyKey})
                << "the copy made with the pixels is adopted with them";
            break;
        case Expect::Decoded: {
            const std::optional<engine::Image> decoded = engine::decodeImageFile(path);
            ASSERT_TRUE(decoded);
            EXPECT_TRUE(samePixels(texture->image(), *decoded));
            EXPECT_TRUE(engine::heldCopyKeys(*texture).empty()) << "a copy of other pixels was adopted";
            break;
        }
        case Expect::Placeholder:
            EXPECT_TRUE(texture->isPlaceholder());
            EXPECT_EQ(log.textsWithTag("TextureCache").size(), 1u);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, CacheHandOverTest, ::testing::ValuesIn(kHandOvers),
                         [](const auto& info) { return std::string(info.param.name); });

class CacheHoldsOneTest : public servicetest::CleanEngineTest {
protected:
    ScratchDirectory dir;
    engine::TextureCache cache;
    /// Writes `seed`'s picture at `name` and hands over other pixels for it; returns those.
    engine::Image writeAndHandOver(const std::string& name, uint32_t seed) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(engine::writePngFile(noise(8, 8, seed, true), path));
        engine::Image marked = noise(8, 8, seed + 100, true);
        cache.handOver({path, engine::fileStampOf(path), PixelOrder::Rgba, marked});
        return marked;
    }
};

TEST_F(CacheHoldsOneTest, ALaterHandOverReplacesTheEarlierOne) {
    writeAndHandOver("first.png", 1);
    const engine::Image second = writeAndHandOver("second.png", 2);
    EXPECT_EQ(cache.handedOverPath(), dir.file("second.png"));
    EXPECT_TRUE(samePixels(cache.addImage(dir.file("first.png"))->image(), noise(8, 8, 1, true))) << "decoded";
    EXPECT_TRUE(samePixels(cache.addImage(dir.file("second.png"))->image(), second));
}

TEST_F(CacheHoldsOneTest, NothingHandedOverShowsInTheCacheAndRemoveAllLetsGoOfIt) {
    writeAndHandOver("IMAGE.png", 1);
    EXPECT_TRUE(cache.names().empty());
    EXPECT_FALSE(cache.contains(dir.file("IMAGE.png")));
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.handedOverPath(), dir.file("IMAGE.png")) << "not a texture yet";
    cache.removeAll();
    EXPECT_EQ(cache.handedOverPath(), "");
}

TEST_F(CacheHoldsOneTest, AFileAlreadyShownAsItStandsKeepsItsTexture) {
    const std::string path = dir.file("IMAGE.png");
    ASSERT_TRUE(engine::writePngFile(noise(8, 8, 1, true), path));
    const auto shown = cache.addImage(path);
    cache.handOver({path, engine::fileStampOf(path), PixelOrder::Rgba, noise(8, 8, 2, true)});
    EXPECT_EQ(cache.addImage(path), shown);
    EXPECT_EQ(cache.handedOverPath(), "") << "nothing more held for it";
}

}  // namespace
