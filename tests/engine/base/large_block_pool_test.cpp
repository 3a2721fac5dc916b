/*
 * Checks a pool that keeps freed large blocks and hands them out again in place of fresh mappings.
 * A request goes through allocate, with a flag for zeroed memory, or through allocateMappedAhead,
 * for a block that mapAhead began to prepare earlier; release needs the size again. What is kept
 * is bounded by a byte limit and by age, counted in frameEnded calls. The tests follow blocks by
 * address, by the bytes written before release and by the pool's counters. Fixture tests are
 * skipped where the pool keeps nothing, while the last test runs there too.
 */
#include "engine/base/large_block_pool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;

// Reads the whole range, so one byte left over from an earlier owner anywhere in the block is
// found.
bool allZero(const uint8_t* p, std::size_t bytes) {
    return std::all_of(p, p + bytes, [](uint8_t b) { return b == 0; });
}

// Each test gets a pool of its own, so the counters start at zero and the shared pool stays out of
// it.
class LargeBlockPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, whose address and counter checks would mean
        // nothing without kept blocks.
        if (!LargeBlockPool::keepsBlocks()) GTEST_SKIP() << "blocks are plain heap memory in this build";
    }
    /// Blocks of 1 MB and more kept, to keep the fixtures small.
    LargeBlockPool pool_{kMB};
};

TEST_F(LargeBlockPoolTest, AFreedBlockServesTheNextRequestOfItsSizeOnly) {
    pool_.setKeptLimit(64 * kMB);
    uint8_t* first = pool_.allocate(12 * kMB, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool_.freshMappings(), 1u);
    // Dirties the block before it goes back, so that the later zero check proves a clear and not
    // just untouched pages.
    std::memset(first, 0xAB, 12 * kMB);
    pool_.release(first, 12 * kMB);
    EXPECT_EQ(pool_.keptBlocks(), 1u);

    // Asked for while the 12 MB block is still kept: the larger block is not cut up for a smaller
    // request.
    uint8_t* other = pool_.allocate(3 * kMB, true);  // another size: a fresh block
    EXPECT_NE(other, first);
    EXPECT_EQ(pool_.freshMappings(), 2u);
    uint8_t* again = pool_.allocate(12 * kMB, true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(pool_.freshMappings(), 2u);
    EXPECT_EQ(pool_.keptBlocks(), 0u);
    // The whole block is usable and holds nothing of its last owner.
    EXPECT_TRUE(allZero(again, 12 * kMB));
    EXPECT_TRUE(allZero(other, 3 * kMB));
    pool_.release(again, 12 * kMB);
    pool_.release(other, 3 * kMB);
}

TEST_F(LargeBlockPoolTest, AReusedBlockAskedForUnfilledKeepsItsBytesAndFreshBlocksAreAligned) {
    pool_.setKeptLimit(64 * kMB);
    uint8_t* block = pool_.allocate(4 * kMB, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2 * kMB), 0u) << "not on a huge page boundary";
    EXPECT_TRUE(allZero(block, 4 * kMB)) << "a fresh mapping is zero";
    // A marker in the first byte. The second request passes false, so the pool may hand the block
    // back without clearing it, and the 7 must still be there.
    block[0] = 7;
    pool_.release(block, 4 * kMB);
    uint8_t* again = pool_.allocate(4 * kMB, false);
    ASSERT_EQ(again, block);
    EXPECT_EQ(again[0], 7) << "an unfilled request is to be overwritten whole: no clear was due";
    pool_.release(again, 4 * kMB);
}

TEST_F(LargeBlockPoolTest, SmallBlocksAreNeverKept) {
    // One byte below the size from which this pool keeps blocks. Such a block counts neither as a
    // mapping nor as kept, but the zeroing flag still holds.
    uint8_t* small = pool_.allocate(kMB - 1, true);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(allZero(small, kMB - 1));
    pool_.release(small, kMB - 1);
    EXPECT_EQ(pool_.keptBlocks(), 0u);
    EXPECT_EQ(pool_.freshMappings(), 0u);
}

TEST_F(LargeBlockPoolTest, TheKeptBytesStayWithinTheLimitLongestKeptGoingFirst) {
    pool_.setKeptLimit(10 * kMB);
    struct Step {
        std::size_t bytes;
        std::size_t keptBlocksAfter;
        std::size_t keptBytesAfter;
    };
    // The third release would make 12 MB of 10, so the longest kept block is dropped and 8 MB
    // remain; 2 MB more reach the limit exactly. The 11 MB block leaves the others alone: it is
    // refused without pushing them out.
    const Step steps[] = {
        {4 * kMB, 1, 4 * kMB},
        {4 * kMB, 2, 8 * kMB},
        {4 * kMB, 2, 8 * kMB},    // the first one goes
        {2 * kMB, 3, 10 * kMB},   // fits exactly
        {11 * kMB, 3, 10 * kMB},  // larger than the limit: never kept
    };
    std::vector<uint8_t*> blocks;
    // All five are taken before the first release; otherwise a later 4 MB step could be served by
    // a block just freed, and the counts would no longer build up.
    for (const Step& s : steps) blocks.push_back(pool_.allocate(s.bytes, false));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        pool_.release(blocks[i], steps[i].bytes);
        EXPECT_EQ(pool_.keptBlocks(), steps[i].keptBlocksAfter) << "after release " << i;
        EXPECT_EQ(pool_.keptBytes(), steps[i].keptBytesAfter) << "after release " << i;
        EXPECT_LE(pool_.keptBytes(), pool_.keptLimit());
    }
    // The first block went: the second is what a 4 MB request gets now, the newest of those kept.
    uint8_t* taken = pool_.allocate(4 * kMB, false);
    EXPECT_EQ(taken, blocks[2]);
    pool_.release(taken, 4 * kMB);
    pool_.setKeptLimit(4 * kMB);  // a lower limit drops what is over it at once
    EXPECT_LE(pool_.keptBytes(), 4 * kMB);
}

TEST_F(LargeBlockPoolTest, BlocksNotAskedForAreReturnedAfterIdleFramesOneAFrame) {
    pool_.setKeptLimit(64 * kMB);
    uint8_t* a = pool_.allocate(2 * kMB, false);
    uint8_t* b = pool_.allocate(3 * kMB, false);
    pool_.release(a, 2 * kMB);
    pool_.frameEnded();
    pool_.release(b, 3 * kMB);
    // With the call above, a has seen kIdleFrames - 1 frame ends after this loop and b one fewer.
    // The next call therefore makes a due and the one after it b, which gives the two separate
    // steps checked below.
    for (int i = 2; i < LargeBlockPool::kIdleFrames; ++i) pool_.frameEnded();  // the first is kIdleFrames - 1 old
    EXPECT_EQ(pool_.keptBlocks(), 2u) << "kept no longer than the idle frames";
    pool_.frameEnded();
    EXPECT_EQ(pool_.keptBlocks(), 1u);
    EXPECT_EQ(pool_.keptBytes(), 3 * kMB) << "the one kept longest goes first";
    pool_.frameEnded();
    EXPECT_EQ(pool_.keptBlocks(), 0u);
    pool_.releaseKept();
}

TEST_F(LargeBlockPoolTest, ThreadsAllocatingAndFreeingAtOnceGetBlocksOfTheirOwn) {
    pool_.setKeptLimit(16 * kMB);
    constexpr int kThreads = 4, kRounds = 200;
    // One slot per thread, so the counts need no lock; they are read after the joins.
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &faults] {
            const std::size_t bytes = (t % 2 ? 1 : 2) * kMB;  // two sizes, each shared by two threads
            for (int round = 0; round < kRounds; ++round) {
                uint8_t* block = pool_.allocate(bytes, true);
                // The blocks come back marked by whoever had them before, so a zero first and last
                // byte also shows that reuse clears them.
                if (!block || block[0] != 0 || block[bytes - 1] != 0) ++faults[t];
                if (!block) continue;
                // Marked with the owner: another thread handed the same block would overwrite it.
                std::memset(block, t + 1, 4096);
                block[bytes - 1] = static_cast<uint8_t>(t + 1);
                // Gives the other threads a chance to write between the marking and the check,
                // which is when a block handed out twice would be noticed.
                std::this_thread::yield();
                if (block[0] != t + 1 || block[4095] != t + 1 || block[bytes - 1] != t + 1) ++faults[t];
                pool_.release(block, bytes);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
    EXPECT_LE(pool_.keptBytes(), 16 * kMB);
    // 4 threads by 200 rounds are 800 requests; fewer mappings than that means at least one was
    // served from a kept block.
    EXPECT_LT(pool_.freshMappings(), static_cast<std::size_t>(kThreads * kRounds)) << "nothing was reused";
}

TEST_F(LargeBlockPoolTest, ABlockMappedAheadServesOnlyItsRequestAndWaitsForItPastTheIdleTrim) {
    pool_.setKeptLimit(64 * kMB);
    pool_.mapAhead(6 * kMB);
    pool_.mapAhead(6 * kMB);  // already on its way: one block
    // The mapping is done in the background, so the counters are settled only after this wait.
    // Blocks mapped ahead have their own counter and leave freshMappings at 0.
    pool_.waitForAhead();
    EXPECT_EQ(pool_.aheadMappings(), 1u);
    EXPECT_EQ(pool_.keptBlocks(), 1u);
    EXPECT_EQ(pool_.freshMappings(), 0u);

    // Any other request of its size maps its own.
    uint8_t* other = pool_.allocate(6 * kMB, false);
    EXPECT_EQ(pool_.freshMappings(), 1u);
    std::memset(other, 0xCD, 6 * kMB);
    pool_.release(other, 6 * kMB);
    // More than enough frames for the freed block to come of age, so the one left over can only be
    // the reserved one.
    for (int i = 0; i < LargeBlockPool::kIdleFrames + 2; ++i) pool_.frameEnded();
    EXPECT_EQ(pool_.keptBlocks(), 1u) << "the freed block goes when idle, the one mapped ahead waits";

    uint8_t* ahead = pool_.allocateMappedAhead(6 * kMB);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(pool_.freshMappings(), 1u);
    EXPECT_EQ(pool_.keptBlocks(), 0u);
    EXPECT_TRUE(allZero(ahead, 6 * kMB));
    // With none mapped ahead, the request is served as any other (here by the freed block, cleared).
    uint8_t* next = pool_.allocate(6 * kMB, false);
    // Filled and released so that the fallback below has a dirty block to reuse. The address shows
    // that it was reused, the zero check that it was cleared first.
    std::memset(next, 0xEF, 6 * kMB);
    pool_.release(next, 6 * kMB);
    uint8_t* second = pool_.allocateMappedAhead(6 * kMB);
    EXPECT_EQ(second, next);
    EXPECT_TRUE(allZero(second, 6 * kMB));
    pool_.release(second, 6 * kMB);
    pool_.release(ahead, 6 * kMB);

    // Nothing is mapped ahead past the kept limit.
    pool_.releaseKept();
    // The pool is emptied before the limit drops to 4 MB, so a kept count of 0 speaks for mapAhead
    // alone. The ahead counter is a running total and stays at the 1 from the start of the test.
    pool_.setKeptLimit(4 * kMB);
    pool_.mapAhead(6 * kMB);
    pool_.waitForAhead();
    EXPECT_EQ(pool_.aheadMappings(), 1u);
    EXPECT_EQ(pool_.keptBlocks(), 0u);
}

TEST_F(LargeBlockPoolTest, BelowTheLargeBlockSizeABlockMappedAheadIsHeapMemoryFreedAsAnyOther) {
    // With the large size at 32 MB, a 4 MB block is ordinary heap memory, yet mapAhead still
    // prepares it and holds it as kept until it is asked for.
    LargeBlockPool pool(32 * kMB);
    pool.setKeptLimit(64 * kMB);
    pool.mapAhead(LargeBlockPool::kAheadMinBytes - 1);  // too small to be worth a thread
    pool.mapAhead(4 * kMB);
    pool.waitForAhead();
    EXPECT_EQ(pool.aheadMappings(), 1u);
    EXPECT_EQ(pool.keptBlocks(), 1u);

    // An ordinary request of the same size must leave the reserved block where it is.
    uint8_t* plain = pool.allocate(4 * kMB, true);
    EXPECT_EQ(pool.keptBlocks(), 1u) << "a picture took the render target's block";
    pool.release(plain, 4 * kMB);
    uint8_t* ahead = pool.allocateMappedAhead(4 * kMB);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(pool.keptBlocks(), 0u);
    EXPECT_TRUE(allZero(ahead, 4 * kMB));
    std::memset(ahead, 0x3C, 4 * kMB);
    pool.release(ahead, 4 * kMB);  // the heap's: never kept
    EXPECT_EQ(pool.keptBlocks(), 0u);
    EXPECT_EQ(pool.freshMappings(), 0u);

    // One dropped over the limit goes back to the heap too.
    pool.mapAhead(4 * kMB);
    pool.waitForAhead();
    // Lowering the limit to 0 drops a block still waiting for its request. The allocation after it
    // checks that memory is still handed out zeroed once that block has been freed.
    pool.setKeptLimit(0);
    EXPECT_EQ(pool.keptBlocks(), 0u);
    uint8_t* after = pool.allocate(8 * kMB, true);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(allZero(after, 8 * kMB));
    pool.release(after, 8 * kMB);
}

TEST_F(LargeBlockPoolTest, ARequestWhileItsBlockIsBeingMappedAheadWaitsForIt) {
    pool_.setKeptLimit(128 * kMB);
    // Large enough to take milliseconds to fault in: the request comes long before it lands.
    pool_.mapAhead(48 * kMB);
    // No waitForAhead in between: the request itself has to wait for the block under way. A fresh
    // count of 0 tells that apart from mapping another one.
    uint8_t* block = pool_.allocateMappedAhead(48 * kMB);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pool_.freshMappings(), 0u) << "a second block was faulted in beside the one on its way";
    EXPECT_TRUE(allZero(block, 48 * kMB));
    pool_.release(block, 48 * kMB);
}

TEST_F(LargeBlockPoolTest, AForkedChildDoesNotWaitForABlockItsParentIsMappingAhead) {
    LargeBlockPool& shared = LargeBlockPool::shared();
    // The shared pool outlives this test, so its limit is remembered here and put back at the end.
    const std::size_t limit = shared.keptLimit();
    shared.setKeptLimit(128 * kMB);
    shared.mapAhead(48 * kMB);
    // fork copies the memory but only the calling thread. In the child the mapping still looks
    // under way although no thread is left to finish it.
    const pid_t child = fork();
    if (child == 0) {
        // The alarm's signal ends a hanging child, so WIFEXITED is false and the parent reports a
        // failure instead of waiting forever.
        alarm(10);  // a child waiting for a thread it does not have would hang
        uint8_t* block = shared.allocateMappedAhead(48 * kMB);
        // _exit leaves at once, without the exit handlers and buffered output the child inherited
        // from the test program. The code is 0 only for a block that exists and is zero at both
        // ends.
        _exit(block && block[0] == 0 && block[48 * kMB - 1] == 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The parent's own mapping has to land first; releaseKept could otherwise run before the block
    // is there to be dropped.
    shared.waitForAhead();
    shared.releaseKept();
    shared.setKeptLimit(limit);
}

TEST(LargeBlockPoolPlain, EveryBuildHandsOutUsableZeroedBlocks) {
    LargeBlockPool pool(kMB);
    // One size below the 1 MB given to the pool and one above it, so both ways of getting memory
    // are used where blocks are kept.
    for (std::size_t bytes : {std::size_t{1}, 4 * kMB}) {
        uint8_t* block = pool.allocate(bytes, true);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(allZero(block, bytes));
        // Writes the last byte, which fails if the block is shorter than what was asked for and
        // mapped no further.
        block[bytes - 1] = 1;
        pool.release(block, bytes);
    }
}

}  // namespace
}  // namespace engine
