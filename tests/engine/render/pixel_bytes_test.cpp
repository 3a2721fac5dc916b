#include "engine/render/pixel_bytes.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/base/large_block_pool.h"
#include "engine/render/image.h"
#include "engine/scene/render_target.h"

namespace engine {
namespace {

bool allBytes(const PixelBytes& bytes, std::size_t from, std::size_t to, uint8_t value) {
    return std::all_of(bytes.begin() + from, bytes.begin() + to, [value](uint8_t b) { return b == value; });
}

/// A window-sized picture, above the pool's large block size.
constexpr int kW = 3072, kH = 4096;
static_assert(std::size_t{kW} * kH * 4 >= LargeBlockPool::kLargeBlockBytes);

class PixelBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        LargeBlockPool::shared().releaseKept();
        savedLimit_ = LargeBlockPool::shared().keptLimit();
        LargeBlockPool::shared().setKeptLimit(std::size_t{4} * kW * kH * 4);
    }
    void TearDown() override {
        LargeBlockPool::shared().releaseKept();
        LargeBlockPool::shared().setKeptLimit(savedLimit_);
    }
    std::size_t savedLimit_ = 0;
};

TEST_F(PixelBytesTest, AReusedWindowSizedPictureStartsTransparent) {
    const uint8_t* block = nullptr;
    {
        Image old(kW, kH);
        std::fill(old.pixels.begin(), old.pixels.end(), uint8_t{0xC8});
        block = old.pixels.data();
    }
    const Image fresh(kW, kH);
    if (LargeBlockPool::keepsBlocks()) {
        EXPECT_EQ(fresh.pixels.data(), block) << "the freed picture's block was not reused";
    }
    ASSERT_EQ(fresh.pixels.size(), std::size_t{kW} * kH * 4);
    EXPECT_TRUE(allBytes(fresh.pixels, 0, fresh.pixels.size(), 0)) << "an old screen's pixels show through";
}

TEST_F(PixelBytesTest, AReusedRenderTargetStartsTransparent) {
    {
        auto old = RenderTarget::create(kW, kH);
        old->clear(1, 0.5f, 0.25f, 1);
    }
    auto target = RenderTarget::create(kW, kH);
    EXPECT_TRUE(allBytes(target->image().pixels, 0, target->image().pixels.size(), 0));
}

/// How many of the pages under `bytes` are mapped in (mincore).
std::size_t residentPages(const PixelBytes& bytes, std::size_t& pages) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(bytes.data()) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size();
    std::vector<unsigned char> in((end - first + page - 1) / page);
    pages = in.size();
    if (::mincore(reinterpret_cast<void*>(first), end - first, in.data()) != 0) return 0;
    return static_cast<std::size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
}

TEST_F(PixelBytesTest, AFreshWindowSizedRenderTargetIsMappedInWhenMadeNotOnItsFirstDraw) {
    // A fresh block's pages are faulted in by their first write: for a target drawn into later,
    // tens of milliseconds in a later frame instead of at its making.
    if (!LargeBlockPool::keepsBlocks()) GTEST_SKIP() << "plain heap memory in this build";
    const Image plain(kW, kH);
    std::size_t pages = 0;
    // Where fresh memory comes mapped in at once (some emulators), there is nothing to see.
    const std::size_t plainResident = residentPages(plain.pixels, pages);
    if (plainResident >= pages / 2) GTEST_SKIP() << "fresh memory is mapped in when mapped here";
    auto target = RenderTarget::create(kW, kH);
    const std::size_t targetResident = residentPages(target->image().pixels, pages);
    EXPECT_EQ(targetResident, pages);
    EXPECT_TRUE(allBytes(target->image().pixels, 0, target->image().pixels.size(), 0));
}

TEST_F(PixelBytesTest, ARenderTargetMappedAheadIsMadeOnTheBlockMappedInForIt) {
    if (!LargeBlockPool::keepsBlocks()) GTEST_SKIP() << "plain heap memory in this build";
    LargeBlockPool& pool = LargeBlockPool::shared();
    // A freed window-sized picture is kept too: the target takes the block mapped for it.
    { const Image old(kW, kH); }
    const std::size_t aheadBefore = pool.aheadMappings();
    RenderTarget::mapPixelsAhead(kW, kH);
    pool.waitForAhead();
    ASSERT_EQ(pool.aheadMappings(), aheadBefore + 1);
    EXPECT_EQ(pool.keptBlocks(), 2u);
    const std::size_t freshBefore = pool.freshMappings();
    auto target = RenderTarget::create(kW, kH);
    EXPECT_EQ(pool.freshMappings(), freshBefore);
    EXPECT_EQ(pool.keptBlocks(), 1u) << "the freed picture's block is still kept for a picture";
    EXPECT_TRUE(allBytes(target->image().pixels, 0, target->image().pixels.size(), 0));
    const Image picture(kW, kH);  // and that is the one a picture gets
    EXPECT_EQ(pool.keptBlocks(), 0u);
    EXPECT_EQ(pool.freshMappings(), freshBefore);
}

TEST_F(PixelBytesTest, GrowingAndFillingKeepOldBytesAndZeroNewOnes) {
    // Each case starts from a large block of 0x11 or 16 bytes of it (a small one), shrinks
    // it to `shrunk` bytes first, then changes it; the result holds `keep` bytes of 0x11, then
    // 0x22 (assign) or zero up to `size`.
    struct Case {
        const char* name;
        std::size_t start, shrunk, size;
        bool assignValue;
        std::size_t keep;
    };
    constexpr std::size_t kLarge = LargeBlockPool::kLargeBlockBytes;
    const Case cases[] = {
        {"large, regrown within its block", kLarge, 100, kLarge, false, 100},
        {"large, grown past its block", kLarge, kLarge, kLarge + 4096, false, kLarge},
        {"small, grown into a large block", 16, 16, kLarge, false, 16},
        {"small, regrown within its block", 16, 4, 16, false, 4},
        {"large, assigned within its block", kLarge, kLarge, 1000, true, 0},
        {"small, assigned past its block", 16, 16, kLarge, true, 0},
    };
    for (const Case& c : cases) {
        PixelBytes bytes(c.start, 0x11);
        bytes.resize(c.shrunk);
        if (c.assignValue)
            bytes.assign(c.size, 0x22);
        else
            bytes.resize(c.size);
        ASSERT_EQ(bytes.size(), c.size) << c.name;
        EXPECT_TRUE(allBytes(bytes, 0, c.keep, 0x11)) << c.name;
        EXPECT_TRUE(allBytes(bytes, c.keep, c.size, c.assignValue ? 0x22 : 0)) << c.name;
    }
}

TEST_F(PixelBytesTest, CopiesAreEqualAndOwnTheirBytes) {
    PixelBytes a(LargeBlockPool::kLargeBlockBytes, 0x5A);
    a[7] = 1;
    PixelBytes b(a);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.data(), b.data());
    b[7] = 2;
    EXPECT_NE(a, b);
    PixelBytes c(16, 0);
    c = a;  // larger than c's block
    EXPECT_EQ(c, a);
    PixelBytes moved(std::move(c));
    EXPECT_EQ(moved, a);
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(PixelBytes(), PixelBytes(0));
}

}  // namespace
}  // namespace engine
