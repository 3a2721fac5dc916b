// LargeBlockPool: memory for window-sized pixel buffers. A large block that is freed is kept for
// the next request of its size (a screen's frame, render target or copy is followed by another
// one just like it), so that it is not faulted in afresh page by page; the next screen's render
// target can have its block mapped in ahead, off the game's thread. Fresh blocks start on a 2 MB
// boundary, for kernels that back memory with huge pages by themselves. Smaller blocks, and
// every block in AddressSanitizer and browser builds, are plain heap memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class LargeBlockPool {
public:
    /// The pixel buffers' pool maps and keeps blocks of at least this many bytes. Smaller ones
    /// come from the heap, which keeps freed memory for the next block of any size by itself (glibc
    /// raises its mapping threshold to the size of what was freed, up to 32 MB); above 32 MB it
    /// maps every block afresh and unmaps it when freed.
    static constexpr std::size_t kLargeBlockBytes = std::size_t{32} << 20;
    /// A kept block that no request has taken for this many frames is given back to the system.
    static constexpr int kIdleFrames = 120;
    /// Blocks mapped ahead start at this size (a render target of 512 x 512).
    static constexpr std::size_t kAheadMinBytes = std::size_t{1} << 20;
    /// The bytes kept before a window size says how many: none.
    static constexpr std::size_t kDefaultKeptLimit = 0;

    /// The process's pool, which pixel buffers use.
    static LargeBlockPool& shared();
    /// False where blocks are always plain heap memory (AddressSanitizer, so that it sees every
    /// overflow, and the browser, whose memory is one growing array).
    static bool keepsBlocks();

    /// A pool that maps and keeps blocks of `largeBlockBytes` and more.
    explicit LargeBlockPool(std::size_t largeBlockBytes = kLargeBlockBytes) : largeBlockBytes_(largeBlockBytes) {}
    ~LargeBlockPool();
    LargeBlockPool(const LargeBlockPool&) = delete;
    LargeBlockPool& operator=(const LargeBlockPool&) = delete;

    /// `bytes` bytes (at least one), all zero when `zeroed`, else as they come; null when the
    /// memory cannot be had. A block known to be zero already (a fresh mapping) is not filled again.
    uint8_t* allocate(std::size_t bytes, bool zeroed);
    /// Gives back a block from allocate(`bytes`, ...): kept for a later request of the same size
    /// while the kept bytes stay within the limit (the longest kept go first), else returned.
    void release(uint8_t* block, std::size_t bytes);

    /// Maps in every page of `bytes` bytes at `block` now, leaving their values as they are. A fresh
    /// block's pages are otherwise faulted in by whoever first writes them, which for a picture
    /// drawn into later (a render target) is a later frame.
    static void prefault(uint8_t* block, std::size_t bytes);

    /// A block of `bytes` will be asked for soon through allocateMappedAhead (the next screen's
    /// window-sized render target): maps one and faults its pages in on a thread of its own, then
    /// keeps it, known zero, for that request alone. Unlike a freed block it waits for its request
    /// however long that takes (the idle trim passes it by), but it counts within the kept limit.
    /// Blocks below the large block size are heap memory. Nothing below kAheadMinBytes, for a
    /// size already mapped ahead or on its way, or where blocks are not kept.
    void mapAhead(std::size_t bytes);
    /// As allocate(`bytes`, true), but first a block mapped ahead for it, waiting for one still
    /// being mapped in rather than faulting in a second.
    uint8_t* allocateMappedAhead(std::size_t bytes);
    /// Waits until no block is being mapped ahead.
    void waitForAhead();
    /// Blocks mapped ahead so far.
    std::size_t aheadMappings() const;

    /// The most bytes kept unused at once (the pixel buffers' pool: two window frames).
    void setKeptLimit(std::size_t bytes);
    std::size_t keptLimit() const;
    /// Counts a frame and returns the block kept longest if it has waited kIdleFrames or more
    /// (one a frame, so that no frame pays for many).
    void frameEnded();
    /// Returns every kept block.
    void releaseKept();

    /// The smallest block this pool maps and keeps (in plain builds, none is).
    std::size_t largeBlockBytes() const { return largeBlockBytes_; }
    std::size_t keptBytes() const;
    std::size_t keptBlocks() const;
    /// Fresh mappings made so far (large blocks not served from what was kept).
    std::size_t freshMappings() const;

    /// For the fork() handlers: a child must not inherit a lock held by another thread.
    void lockForFork() { mutex_.lock(); }
    void unlockForFork() { mutex_.unlock(); }
    /// The same in the child, where no thread mapping ahead exists any more.
    void unlockInForkedChild();

private:
    struct Kept {
        uint8_t* block = nullptr;
        std::size_t mappedBytes = 0;
        long long keptAtFrame = 0;
        /// Mapped ahead for a request, never handed out, so every byte is zero; not given back for
        /// being idle.
        bool ahead = false;
        /// Heap memory (a block mapped ahead below the large block size), freed rather than unmapped.
        bool heap = false;
    };

    /// Frees or unmaps `k`.
    static void giveBack(const Kept& k);

    /// Gives `blocks` back on a thread of its own: a window-sized block takes milliseconds to
    /// unmap (its pages are freed one by one), which the frame that frees a screen should not wait for.
    static void giveBackAside(std::vector<Kept> blocks);
    /// allocate and allocateMappedAhead.
    uint8_t* take(std::size_t bytes, bool zeroed, bool mappedAhead);
    /// Keeps `k`, dropping the longest kept while the kept bytes would pass the limit; the blocks
    /// to unmap (`k` itself when it alone passes the limit) go into `dropped`. Under the lock.
    void keepLocked(const Kept& k, std::vector<Kept>& dropped);
    /// Drops the longest kept into `dropped` until at most `keepAtMost` bytes stay. Under the lock.
    void dropOldestLocked(std::size_t keepAtMost, std::vector<Kept>& dropped);

    const std::size_t largeBlockBytes_;
    mutable std::mutex mutex_;
    /// Oldest first.
    std::vector<Kept> kept_;
    std::size_t keptBytes_ = 0;
    std::size_t keptLimit_ = kDefaultKeptLimit;
    long long frame_ = 0;
    std::size_t freshMappings_ = 0;
    std::size_t aheadMappings_ = 0;
    /// Mapped sizes of the blocks being mapped ahead now.
    std::vector<std::size_t> inFlight_;
    std::condition_variable aheadLanded_;
};

}  // namespace engine
