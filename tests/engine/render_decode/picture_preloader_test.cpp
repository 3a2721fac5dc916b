// Pictures decoded ahead: they equal a normal decode, a picture asked for while its decode runs is
// waited for and decoded once, failures are reported only when the picture is first used and
// exactly as without decoding ahead, a screen's pictures are decoded side by side, nothing decoded
// ahead shows in the cache or goes with unused textures, a newer list replaces an older one, and a
// forked child neither hangs nor crashes.
#include "engine/render/picture_preloader.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "../services/test_support.h"
#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

using engine::PicturePreloader;
using testsupport::ScopedPixelOrder;
using servicetest::ScratchDirectory;

constexpr const char* kTag = "TextureCache";

/// The real decoder, counting its calls per path; the first call of `heldPath` waits until
/// `release()`.
class WatchedDecoder {
public:
    explicit WatchedDecoder(std::string heldPath = {}) : heldPath_(std::move(heldPath)) {}

    PicturePreloader::Decoder decoder() {
        return [this](const std::string& path, std::string* error) {
            ++calls_;
            if (path == heldPath_ && heldCalls_++ == 0) {
                std::unique_lock<std::mutex> lock(mutex_);
                entered_ = true;
                signal_.notify_all();
                signal_.wait(lock, [this] { return released_; });
            }
            return engine::decodeImageFile(path, error);
        };
    }
    void waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        signal_.wait(lock, [this] { return entered_; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        signal_.notify_all();
    }
    int calls() const { return calls_; }

private:
    std::string heldPath_;
    std::atomic<int> calls_{0};
    std::atomic<int> heldCalls_{0};
    std::mutex mutex_;
    std::condition_variable signal_;
    bool entered_ = false;
    bool released_ = false;
};

class PicturePreloaderTest : public servicetest::CleanEngineTest {
protected:
    void SetUp() override {
        CleanEngineTest::SetUp();
        cache.setAssetsDirectory(servicetest::fixturePath("decode"));
    }
    /// Hands the cache a preloader over `decoder` with `workers` threads, kept here to be watched.
    PicturePreloader& watch(WatchedDecoder& decoder, int workers = PicturePreloader::defaultWorkers()) {
        auto preloader = std::make_unique<PicturePreloader>(PicturePreloader::Mode::Background, decoder.decoder(), workers);
        PicturePreloader& raw = *preloader;
        cache.usePreloader(std::move(preloader));
        return raw;
    }
    static std::string fixture(const std::string& name) { return servicetest::fixturePath("decode/" + name); }

    engine::TextureCache cache;
};

TEST_F(PicturePreloaderTest, APicturePrefetchedIsTheOneADecodeGivesAndIsDecodedOnce) {
    WatchedDecoder decoder;
    watch(decoder);
    engine::TextureCache plain;
    plain.setAssetsDirectory(servicetest::fixturePath("decode"));
    const std::vector<std::string> names{"rgba_2x2.png", "solid_16x8.jpg", "palette_trns_3x1.png"};
    cache.prefetch(names);
    cache.waitForPrefetch();
    EXPECT_EQ(decoder.calls(), 3);
    EXPECT_EQ(cache.prefetchedNames(), (std::vector<std::string>{"palette_trns_3x1.png", "rgba_2x2.png", "solid_16x8.jpg"}));
    // Decoded ahead is not cached yet: the cache's names are what was asked for.
    EXPECT_TRUE(cache.names().empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto ahead = cache.getTexture(name);
        const auto normal = plain.getTexture(name);
        ASSERT_FALSE(ahead->isPlaceholder());
        EXPECT_EQ(ahead->name(), name);
        EXPECT_EQ(ahead->width(), normal->width());
        EXPECT_EQ(ahead->height(), normal->height());
        EXPECT_EQ(ahead->image().pixels, normal->image().pixels);
        EXPECT_EQ(cache.getTexture(name), ahead);
    }
    EXPECT_EQ(decoder.calls(), 3);
    EXPECT_TRUE(cache.prefetchedNames().empty());
    EXPECT_EQ(cache.names(), (std::vector<std::string>{"palette_trns_3x1.png", "rgba_2x2.png", "solid_16x8.jpg"}));
}

TEST_F(PicturePreloaderTest, APictureAskedForWhileItsDecodeRunsWaitsForItAndIsDecodedOnce) {
    WatchedDecoder decoder(fixture("rgba_2x2.png"));
    PicturePreloader& preloader = watch(decoder);
    cache.prefetch({"rgba_2x2.png"});
    decoder.waitUntilHeld();

    std::shared_ptr<engine::Texture> texture;
    std::thread asker([&] { texture = cache.getTexture("rgba_2x2.png"); });
    // Bounded, so a cache that does not wait fails here instead of hanging.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (preloader.waiting() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_EQ(preloader.waiting(), 1u) << "the asker did not wait for the decode in flight";
    decoder.release();
    asker.join();

    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(texture->size(), engine::Size(2, 2));
    EXPECT_EQ(decoder.calls(), 1);
    EXPECT_EQ(preloader.decodesRun(), 1u);
    // The waiter took the decode: nothing of it is left behind.
    cache.waitForPrefetch();
    EXPECT_TRUE(cache.prefetchedNames().empty());
}

TEST_F(PicturePreloaderTest, APictureStillQueuedIsDecodedByTheCallerOnce) {
    // The first picture holds the only worker, so the second is still queued when asked for.
    WatchedDecoder decoder(fixture("rgba_2x2.png"));
    PicturePreloader& preloader = watch(decoder, 1);
    cache.prefetch({"rgba_2x2.png", "solid_16x8.jpg"});
    decoder.waitUntilHeld();
    EXPECT_EQ(cache.getTexture("solid_16x8.jpg")->width(), 16);
    decoder.release();
    cache.waitForPrefetch();
    EXPECT_EQ(cache.getTexture("rgba_2x2.png")->width(), 2);
    EXPECT_EQ(decoder.calls(), 2);
    EXPECT_EQ(preloader.decodesRun(), 2u);
}

TEST_F(PicturePreloaderTest, AScreensPicturesAreDecodedSideBySide) {
    // Each decode waits until all three are running at once (or a bound passes): one worker would
    // run them one after another.
    std::mutex mutex;
    std::condition_variable signal;
    int running = 0, mostAtOnce = 0;
    auto decoder = [&](const std::string& path, std::string* error) {
        std::unique_lock<std::mutex> lock(mutex);
        mostAtOnce = std::max(mostAtOnce, ++running);
        signal.notify_all();
        signal.wait_for(lock, std::chrono::seconds(5), [&] { return mostAtOnce >= 3; });
        --running;
        lock.unlock();
        return engine::decodeImageFile(path, error);
    };
    cache.usePreloader(std::make_unique<PicturePreloader>(PicturePreloader::Mode::Background, decoder, 3));
    cache.prefetch({"rgba_2x2.png", "solid_16x8.jpg", "palette_trns_3x1.png", "gray1_8x1.png"});
    cache.waitForPrefetch();
    EXPECT_EQ(mostAtOnce, 3);
    EXPECT_EQ(cache.prefetchedNames().size(), 4u);
    EXPECT_EQ(cache.getTexture("gray1_8x1.png")->width(), 8);
}

TEST_F(PicturePreloaderTest, AMissingOrCorruptPictureIsReportedWhenFirstUsedAsWithoutPrefetch) {
    ScratchDirectory dir;
    servicetest::writeFile(dir.file("broken.png"), "\x89PNG\r\n\x1a\nthis is not the rest of a PNG");
    for (const char* name : {"no_such_picture.png", "broken.png"}) {
        SCOPED_TRACE(name);
        // The line a cache that never prefetched writes.
        std::vector<std::string> expected;
        {
            engine::TextureCache plain;
            plain.setAssetsDirectory(dir.path());
            engine::LogCapture capture;
            EXPECT_TRUE(plain.getTexture(name)->isPlaceholder());
            expected = capture.textsWithTag(kTag);
        }
        ASSERT_EQ(expected.size(), 1u);

        engine::TextureCache ahead;
        ahead.setAssetsDirectory(dir.path());
        engine::LogCapture capture;
        ahead.prefetch({name});
        ahead.waitForPrefetch();
        EXPECT_TRUE(capture.textsWithTag(kTag).empty()) << "reported before it was asked for";
        EXPECT_TRUE(ahead.names().empty());
        const auto texture = ahead.getTexture(name);
        EXPECT_TRUE(texture->isPlaceholder());
        EXPECT_EQ(texture->name(), name);
        EXPECT_EQ(capture.textsWithTag(kTag), expected);
        EXPECT_EQ(ahead.getTexture(name), texture);
        // Reported once: prefetching it again later decodes nothing and says nothing.
        ahead.removeUnusedTextures();
        ahead.prefetch({name});
        EXPECT_TRUE(ahead.prefetchedNames().empty());
        EXPECT_TRUE(ahead.getTexture(name)->isPlaceholder());
        EXPECT_EQ(capture.textsWithTag(kTag).size(), 1u);
    }
}

TEST_F(PicturePreloaderTest, PrefetchedPicturesOutliveRemoveUnusedTexturesUntilReplaced) {
    WatchedDecoder decoder;
    watch(decoder);
    cache.prefetch({"rgba_2x2.png", "solid_16x8.jpg"});
    cache.waitForPrefetch();
    const std::size_t bytes = cache.prefetchedBytes();
    EXPECT_EQ(bytes, 2u * 2 * 4 + 16u * 8 * 4);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.prefetchedNames(), (std::vector<std::string>{"rgba_2x2.png", "solid_16x8.jpg"}));
    EXPECT_EQ(cache.prefetchedBytes(), bytes);

    // A newer list keeps what it names again (decoded once) and drops the rest.
    cache.prefetch({"solid_16x8.jpg", "gray1_8x1.png"});
    cache.waitForPrefetch();
    EXPECT_EQ(cache.prefetchedNames(), (std::vector<std::string>{"gray1_8x1.png", "solid_16x8.jpg"}));
    EXPECT_EQ(cache.prefetchedBytes(), 16u * 8 * 4 + 8u * 1 * 4);
    EXPECT_EQ(decoder.calls(), 3);
    EXPECT_EQ(cache.getTexture("solid_16x8.jpg")->width(), 16);
    // Dropped from the list, so decoded the normal way when asked for after all.
    EXPECT_EQ(cache.getTexture("rgba_2x2.png")->width(), 2);
    EXPECT_EQ(decoder.calls(), 3);

    // Cached names are never decoded ahead; removeAll drops what was.
    cache.prefetch({"solid_16x8.jpg", "rgba_2x2.png", "gray_trns_3x1.png"});
    cache.waitForPrefetch();
    EXPECT_EQ(cache.prefetchedNames(), std::vector<std::string>{"gray_trns_3x1.png"});
    cache.removeAll();
    EXPECT_TRUE(cache.prefetchedNames().empty());
    EXPECT_EQ(cache.prefetchedBytes(), 0u);
}

TEST_F(PicturePreloaderTest, AFileRewrittenAfterItsDecodeIsDecodedAgain) {
    ScratchDirectory dir;
    cache.setAssetsDirectory(dir.path());
    const std::string stored = dir.file("picture.png");
    ASSERT_TRUE(engine::writeFileAtomically(stored, servicetest::readFile(fixture("rgba_2x2.png"))));
    cache.prefetch({"picture.png"});
    cache.waitForPrefetch();
    ASSERT_TRUE(engine::writeFileAtomically(stored, servicetest::readFile(fixture("solid_16x8.jpg"))));
    EXPECT_EQ(cache.getTexture("picture.png")->width(), 16);
}

TEST_F(PicturePreloaderTest, APictureDecodedInAnotherChannelOrderIsDecodedAgain) {
    cache.prefetch({"rgba_2x2.png"});
    cache.waitForPrefetch();
    ScopedPixelOrder bgra(engine::PixelOrder::Bgra);
    engine::TextureCache plain;
    plain.setAssetsDirectory(servicetest::fixturePath("decode"));
    EXPECT_EQ(cache.getTexture("rgba_2x2.png")->image().pixels, plain.getTexture("rgba_2x2.png")->image().pixels);
}

TEST_F(PicturePreloaderTest, AStoppedWorkerLeavesWhatIsQueuedToTheCallerAndRunsNothingAhead) {
    // What the process's exit does to a cache that is never destroyed.
    WatchedDecoder decoder;
    PicturePreloader& preloader = watch(decoder);
    cache.prefetch({"rgba_2x2.png"});
    cache.waitForPrefetch();
    preloader.stopWorker();
    cache.prefetch({"rgba_2x2.png", "solid_16x8.jpg"});
    cache.waitForPrefetch();
    EXPECT_EQ(decoder.calls(), 1);
    EXPECT_EQ(cache.prefetchedBytes(), 2u * 2 * 4);
    EXPECT_EQ(cache.getTexture("solid_16x8.jpg")->width(), 16);
    EXPECT_EQ(cache.getTexture("rgba_2x2.png")->width(), 2);
    EXPECT_EQ(decoder.calls(), 2);
    EXPECT_TRUE(cache.prefetchedNames().empty());
}

TEST_F(PicturePreloaderTest, AForkedChildDecodesWhatTheWorkerHadInHandAndExitsCleanly) {
    // One worker, held in its lock-free decode while the process forks: a second one might be
    // inside the allocator then, whose lock a child of a memory checker's build would inherit held.
    WatchedDecoder decoder(fixture("rgba_2x2.png"));
    watch(decoder, 1);
    cache.prefetch({"rgba_2x2.png", "solid_16x8.jpg"});
    decoder.waitUntilHeld();

    // The child's verdict comes through a pipe, not its exit status: a memory checker run over the
    // tests may exit a forked child with its own status, since what the parent's worker held on
    // its stack is unreachable in a child.
    int verdict[2];
    ASSERT_EQ(::pipe(verdict), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(verdict[0]);
        // Only this thread exists here: both pictures still come, from this thread.
        const bool ok = cache.getTexture("rgba_2x2.png")->width() == 2 && cache.getTexture("solid_16x8.jpg")->width() == 16;
        cache.prefetch({"gray1_8x1.png"});
        cache.waitForPrefetch();
        const bool later = cache.getTexture("gray1_8x1.png")->width() == 8;
        const char byte = ok && later ? 'y' : 'n';
        (void)!::write(verdict[1], &byte, 1);
        ::_exit(0);
    }
    ::close(verdict[1]);
    char byte = 0;
    EXPECT_EQ(::read(verdict[0], &byte, 1), 1) << "the child ended without a verdict";
    ::close(verdict[0]);
    EXPECT_EQ(byte, 'y');
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child did not exit normally";

    decoder.release();
    EXPECT_EQ(cache.getTexture("rgba_2x2.png")->width(), 2);
    EXPECT_EQ(cache.getTexture("solid_16x8.jpg")->width(), 16);
}

}  // namespace
