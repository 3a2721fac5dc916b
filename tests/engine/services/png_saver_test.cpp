// The picture saver: in each mode the file read back is the picture asked for; a save that cannot
// be written says so and leaves the older file alone; a queued picture is superseded by a newer one
// of the same path; a reader never sees a half-written file while saves go on; shutdown writes
// what was asked for.
#include "engine/services/png_saver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/paths.h"
#include "engine/render/image_codec.h"
#include "engine/services/services.h"
#include "tests/engine/services/test_support.h"
#include "tests/support/low_memory.h"

namespace {

using engine::PngSaveJob;
using engine::PngSaver;
using engine::SaveState;
using servicetest::ScratchDirectory;

/// A w x h picture of one premultiplied colour; `seed` makes pictures of the same size differ.
engine::Image picture(int w, int h, uint8_t seed, uint8_t alpha = 255) {
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.row(y) + x * 4;
            // Opaque or fully transparent only, so the straight-alpha round trip is exact.
            p[0] = alpha ? static_cast<uint8_t>(seed + x) : 0;
            p[1] = alpha ? static_cast<uint8_t>(seed * 3 + y) : 0;
            p[2] = alpha ? seed : 0;
            p[3] = alpha;
        }
    }
    return image;
}

/// An opaque picture of noise: it hardly compresses, so its file is large and slow to write.
engine::Image noise(int w, int h, uint32_t seed) {
    engine::Image image(w, h);
    uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        image.pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(state >> 24);
    }
    return image;
}

std::optional<engine::Image> readBack(const std::string& path) { return engine::decodeImageFile(path); }

bool samePicture(const std::optional<engine::Image>& a, const engine::Image& b) {
    return a && a->width == b.width && a->height == b.height && a->pixels == b.pixels;
}

/// A path whose directory is a regular file: no temporary file can be made beside it, as on a
/// full or read-only disk (and it fails for root too).
std::string unwritablePath(const ScratchDirectory& dir) {
    servicetest::writeFile(dir.file("plain-file"), "x");
    return dir.file("plain-file/IMAGE.png");
}

struct ModeCase {
    const char* name;
    PngSaver::Mode mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class PngSaverModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PngSaverModeTest, WritesThePictureWholeAndReportsItSaved) {
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    PngSaver saver(GetParam().mode);
    EXPECT_EQ(saver.state(path), SaveState::None);

    engine::Image half = picture(6, 4, 40);
    for (int x = 0; x < 6; ++x) std::fill_n(half.row(3) + x * 4, 4, uint8_t{0});  // a transparent row
    auto job = saver.save(half, path);
    saver.waitUntilIdle();

    EXPECT_EQ(job->outcome(), PngSaveJob::Outcome::Saved);
    EXPECT_EQ(saver.state(path), SaveState::Saved);
    EXPECT_TRUE(samePicture(readBack(path), half));
    // Only the picture: no temporary file is left beside it.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"IMAGE.png"});
}

TEST_P(PngSaverModeTest, AFailedSaveSaysSoAndLeavesTheOlderFile) {
    ScratchDirectory dir;
    const std::string bad = unwritablePath(dir);
    PngSaver saver(GetParam().mode);
    auto failed = saver.save(picture(4, 4, 1), bad);
    saver.waitUntilIdle();
    EXPECT_EQ(failed->outcome(), PngSaveJob::Outcome::Failed);
    EXPECT_EQ(saver.state(bad), SaveState::Failed);

    // The latest save decides: a good one after the failure is Saved again, and a picture that
    // then cannot replace it reports Failed while the good file stays whole.
    const std::string path = dir.file("IMAGE.png");
    const engine::Image good = picture(5, 3, 70);
    saver.save(good, path);
    saver.waitUntilIdle();
    EXPECT_EQ(saver.state(path), SaveState::Saved);
    saver.save(engine::Image{}, path);  // nothing to encode
    saver.waitUntilIdle();
    EXPECT_EQ(saver.state(path), SaveState::Failed);
    EXPECT_TRUE(samePicture(readBack(path), good));
}

TEST_P(PngSaverModeTest, NoMemoryToEncodeFailsTheSaveKeepsTheOldFileAndSavingGoesOn) {
    if (const char* why = testsupport::whyLowMemoryRunsAreUnavailable()) GTEST_SKIP() << why;
    const PngSaver::Mode mode = GetParam().mode;
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    const std::string report = testsupport::runInChild([&]() -> std::string {
        PngSaver saver(mode);
        const engine::Image good = picture(32, 24, 9);
        saver.save(good, path);
        saver.waitUntilIdle();
        if (saver.state(path) != SaveState::Saved) return "the first save did not succeed";
        const std::string goodBytes = servicetest::readFile(path);
        // 64 MB of noise, made before the cap: encoding it needs more than the cap leaves, also on
        // the background worker, whose own malloc arena (mapped when it started) holds 64 MB.
        engine::Image big = noise(4096, 4096, 4);
        std::shared_ptr<PngSaveJob> job;
        {
            testsupport::AddressSpaceCap cap(2u << 20);
            if (!cap.active()) return "the cap could not be set";
            job = saver.save(std::move(big), path);
            if (mode == PngSaver::Mode::Manual) saver.runQueued();
            job->wait();
        }
        if (job->outcome() != PngSaveJob::Outcome::Failed) return "the save under the cap did not fail";
        if (saver.state(path) != SaveState::Failed) return "the path does not read Failed";
        if (servicetest::readFile(path) != goodBytes) return "the last good file was not kept";
        const engine::Image next = picture(20, 10, 33);
        saver.save(next, path);
        saver.waitUntilIdle();
        if (saver.state(path) != SaveState::Saved || !samePicture(readBack(path), next)) {
            return "saving did not go on once memory was back";
        }
        return "";
    });
    EXPECT_EQ(report, "");
}

TEST_P(PngSaverModeTest, AFailureRecordedBeforeTheSaverIsTheLatestNews) {
    // A capture that had no memory counts as the latest save even while an older one is queued.
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    PngSaver saver(GetParam().mode);
    const engine::Image older = picture(8, 8, 2);
    saver.save(older, path);
    saver.recordFailure(path);
    saver.waitUntilIdle();
    EXPECT_EQ(saver.state(path), SaveState::Failed);
    EXPECT_TRUE(samePicture(readBack(path), older));
    saver.save(picture(8, 8, 3), path);
    saver.waitUntilIdle();
    EXPECT_EQ(saver.state(path), SaveState::Saved);
}

INSTANTIATE_TEST_SUITE_P(Modes, PngSaverModeTest,
                         ::testing::Values(ModeCase{"Background", PngSaver::Mode::Background},
                                           ModeCase{"Immediate", PngSaver::Mode::Immediate},
                                           ModeCase{"Manual", PngSaver::Mode::Manual}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngSaverTest, ImmediateIsDoneWhenSaveReturns) {
    ScratchDirectory dir;
    PngSaver saver(PngSaver::Mode::Immediate);
    auto job = saver.save(picture(2, 2, 9), dir.file("a.png"));
    EXPECT_TRUE(job->isDone());
    EXPECT_EQ(saver.state(dir.file("a.png")), SaveState::Saved);
}

TEST(PngSaverTest, ManualHoldsTheSaveBusyUntilRunAndTheNewerQueuedPictureWins) {
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    const std::string other = dir.file("other.png");
    PngSaver saver(PngSaver::Mode::Manual);

    auto first = saver.save(picture(4, 4, 10), path);
    auto unrelated = saver.save(picture(3, 3, 20), other);
    EXPECT_EQ(saver.state(path), SaveState::Busy);
    EXPECT_FALSE(first->isDone());
    EXPECT_FALSE(engine::fileExists(path));

    const engine::Image later = picture(4, 4, 30);
    auto second = saver.save(later, path);
    EXPECT_EQ(first->outcome(), PngSaveJob::Outcome::Superseded);
    EXPECT_EQ(saver.state(path), SaveState::Busy);
    EXPECT_EQ(saver.queuedCount(), 2);

    EXPECT_EQ(saver.runQueued(), 2);
    EXPECT_EQ(second->outcome(), PngSaveJob::Outcome::Saved);
    EXPECT_EQ(unrelated->outcome(), PngSaveJob::Outcome::Saved);
    EXPECT_EQ(saver.state(path), SaveState::Saved);
    EXPECT_TRUE(samePicture(readBack(path), later));
}

TEST(PngSaverTest, AReaderNeverSeesAHalfWrittenFileAndTheLastPictureStays) {
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    // Large files that take a while to write; two different pictures of one size.
    const engine::Image a = noise(512, 512, 11);
    const engine::Image b = noise(512, 512, 99);
    PngSaver saver(PngSaver::Mode::Background);
    saver.save(a, path)->wait();

    std::atomic<bool> writing{true};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        while (writing.load()) {
            std::optional<engine::Image> seen = readBack(path);
            if (!samePicture(seen, a) && !samePicture(seen, b)) ++torn;
            ++reads;
        }
    });
    std::shared_ptr<PngSaveJob> last;
    for (int i = 0; i < 12; ++i) last = saver.save(i % 2 ? a : b, path);
    saver.waitUntilIdle();
    writing = false;
    reader.join();

    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(last->outcome(), PngSaveJob::Outcome::Saved);
    EXPECT_EQ(saver.state(path), SaveState::Saved);
    EXPECT_TRUE(samePicture(readBack(path), a));  // i = 11 saved a
}

TEST(PngSaverTest, ShuttingDownWritesEveryPictureAlreadyAskedFor) {
    for (PngSaver::Mode mode : {PngSaver::Mode::Background, PngSaver::Mode::Manual}) {
        ScratchDirectory dir;
        const engine::Image last = picture(64, 64, 55);
        {
            PngSaver saver(mode);
            saver.save(picture(64, 64, 1), dir.file("IMAGE.png"));
            saver.save(last, dir.file("IMAGE.png"));
        }
        EXPECT_TRUE(samePicture(readBack(dir.file("IMAGE.png")), last));
    }
}

TEST(PngSaverTest, JobsCanBeWaitedForFromAnotherThread) {
    ScratchDirectory dir;
    PngSaver saver(PngSaver::Mode::Background);
    auto job = saver.save(picture(128, 128, 5), dir.file("x.png"));
    PngSaveJob::Outcome seen = PngSaveJob::Outcome::Pending;
    std::thread waiter([&] { seen = job->wait(); });
    waiter.join();
    EXPECT_EQ(seen, PngSaveJob::Outcome::Saved);
}

TEST(PngSaverTest, ThePixelsOfAWrittenPictureAreReusedCleared) {
    ScratchDirectory dir;
    PngSaver saver(PngSaver::Mode::Background);
    engine::Image fresh = saver.reusableImage(8, 6);
    EXPECT_EQ(fresh.width, 8);
    EXPECT_EQ(fresh.height, 6);
    EXPECT_EQ(fresh.pixels, engine::PixelBytes(8 * 6 * 4, 0));

    engine::Image written = picture(16, 16, 77);
    const uint8_t* block = written.pixels.data();
    saver.save(std::move(written), dir.file("a.png"));
    saver.waitUntilIdle();
    // Smaller fits in the written block; it comes back transparent. It is handed out once.
    engine::Image reused = saver.reusableImage(10, 12);
    EXPECT_EQ(reused.pixels.data(), block);
    EXPECT_EQ(reused.width, 10);
    EXPECT_EQ(reused.height, 12);
    EXPECT_EQ(reused.pixels, engine::PixelBytes(10 * 12 * 4, 0));
    EXPECT_NE(saver.reusableImage(10, 12).pixels.data(), block);

    // A picture larger than the spare block gets a block of its own.
    saver.save(picture(4, 4, 1), dir.file("b.png"));
    saver.waitUntilIdle();
    const engine::Image large = saver.reusableImage(32, 32);
    EXPECT_EQ(large.pixels, engine::PixelBytes(32 * 32 * 4, 0));
}

TEST(PngSaverTest, TheProcessEndingWaitsForTheEngineSaverToFinish) {
    ScratchDirectory dir;
    const std::string path = dir.file("IMAGE.png");
    const engine::Image last = noise(768, 1024, 8);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::installPngSaver(std::make_unique<PngSaver>(PngSaver::Mode::Background));
        engine::pngSaver().save(noise(768, 1024, 7), path);
        engine::pngSaver().save(last, path);
        std::exit(0);  // at once, while the worker is still writing
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(samePicture(readBack(path), last));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"IMAGE.png"}) << "no temporary file left behind";
}

}  // namespace
