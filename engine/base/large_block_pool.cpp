// LargeBlockPool: kept blocks are found by their mapped size; every mapping and unmapping happens
// outside the lock, so a thread that returns a block never waits for another's page tables.
#include "engine/base/large_block_pool.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>
#include <thread>

#include "engine/base/process_reset.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOW_PLAIN_BLOCKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__EMSCRIPTEN__)
#define GLOW_PLAIN_BLOCKS 1
#endif

#ifndef GLOW_PLAIN_BLOCKS
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

[[maybe_unused]] const bool kResetRegistered =
    // In the last stage: the scenes' and the services' resets free pixels into the pool first.
    registerProcessReset("large block pool", ResetStage::Log, [] {
        LargeBlockPool& pool = LargeBlockPool::shared();
        pool.waitForAhead();
        pool.releaseKept();
        pool.setKeptLimit(LargeBlockPool::kDefaultKeptLimit);
    });

#ifndef GLOW_PLAIN_BLOCKS
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

std::size_t pageBytes() {
    static const std::size_t page = [] {
        const long p = ::sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<std::size_t>(p) : std::size_t{4096};
    }();
    return page;
}

/// What a block of `bytes` occupies: whole pages. The tail past the last whole 2 MB stays in small
/// pages, so a block costs no more resident memory than it touches.
std::size_t mappedSize(std::size_t bytes) { return (bytes + pageBytes() - 1) / pageBytes() * pageBytes(); }

/// A fresh zero block starting on a 2 MB boundary, so that a kernel that hands out huge pages by
/// itself can back each whole 2 MB of it with one; null when none can be mapped. They are not
/// asked for (MADV_HUGEPAGE): where the memory behind a fresh huge page has gone back to a
/// hypervisor, faulting it in costs several times its 512 small pages (measured on a virtual
/// machine: 200 ms against 30 ms for a 3072 x 4096 frame), and a game's first frames are where
/// fresh blocks are faulted in.
uint8_t* mapFresh(std::size_t mapped) {
    const std::size_t padded = mapped + kHugePageBytes;
    void* raw = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto* start = static_cast<uint8_t*>(raw);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
    auto* aligned = reinterpret_cast<uint8_t*>((address + kHugePageBytes - 1) & ~(kHugePageBytes - 1));
    const std::size_t head = static_cast<std::size_t>(aligned - start);
    if (head > 0) ::munmap(start, head);
    const std::size_t tail = padded - head - mapped;
    if (tail > 0) ::munmap(aligned + mapped, tail);
    return aligned;
}

void unmap(uint8_t* block, std::size_t mapped) { ::munmap(block, mapped); }

void beforeFork() { LargeBlockPool::shared().lockForFork(); }
void afterFork() { LargeBlockPool::shared().unlockForFork(); }
void afterForkInChild() { LargeBlockPool::shared().unlockInForkedChild(); }
#endif

}  // namespace

LargeBlockPool& LargeBlockPool::shared() {
    // Never destroyed: pixels held by static objects are freed into it at exit.
    static LargeBlockPool* pool = [] {
#ifndef GLOW_PLAIN_BLOCKS
        ::pthread_atfork(beforeFork, afterFork, afterForkInChild);
#endif
        return new LargeBlockPool();
    }();
    return *pool;
}

bool LargeBlockPool::keepsBlocks() {
#ifdef GLOW_PLAIN_BLOCKS
    return false;
#else
    return true;
#endif
}

LargeBlockPool::~LargeBlockPool() {
    waitForAhead();
    releaseKept();
}

uint8_t* LargeBlockPool::allocate(std::size_t bytes, bool zeroed) { return take(bytes, zeroed, false); }

uint8_t* LargeBlockPool::allocateMappedAhead(std::size_t bytes) { return take(bytes, true, true); }

uint8_t* LargeBlockPool::take(std::size_t bytes, bool zeroed, bool mappedAhead) {
    if (bytes == 0) bytes = 1;
#ifndef GLOW_PLAIN_BLOCKS
    const bool large = bytes >= largeBlockBytes_;
    if (large || (mappedAhead && bytes >= kAheadMinBytes)) {
        const std::size_t mapped = mappedSize(bytes);
        Kept taken;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const auto find = [&](bool ahead) {
                // Newest first: it is the likeliest still to sit in the caches.
                for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
                    if (it->mappedBytes != mapped || it->ahead != ahead) continue;
                    taken = *it;
                    keptBytes_ -= mapped;
                    kept_.erase(std::next(it).base());
                    return true;
                }
                return false;
            };
            const auto inFlight = [&] { return std::find(inFlight_.begin(), inFlight_.end(), mapped) != inFlight_.end(); };
            if (mappedAhead) {
                // A block on its way is nearer to ready than a fresh one.
                while (!find(true) && inFlight()) aheadLanded_.wait(lock);
            }
            if (!taken.block && large) find(false);
            if (!taken.block && large) ++freshMappings_;
        }
        if (taken.block) {
            // A kept block still holds what its last owner drew.
            if (zeroed && !taken.ahead) std::memset(taken.block, 0, bytes);
            return taken.block;
        }
        if (large) return mapFresh(mapped);  // zero already
    }
#else
    (void)mappedAhead;
#endif
    return static_cast<uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
}

void LargeBlockPool::mapAhead(std::size_t bytes) {
#ifndef GLOW_PLAIN_BLOCKS
    if (bytes < kAheadMinBytes) return;
    const std::size_t mapped = mappedSize(bytes);
    // Below the pool's own blocks, heap memory: it is freed as any picture's is.
    const bool heap = bytes < largeBlockBytes_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mapped > keptLimit_) return;
        if (std::find(inFlight_.begin(), inFlight_.end(), mapped) != inFlight_.end()) return;
        if (std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.ahead && k.mappedBytes == mapped; }))
            return;
        inFlight_.push_back(mapped);
        ++aheadMappings_;
    }
    const auto land = [this, mapped, heap] {
        uint8_t* block = heap ? static_cast<uint8_t*>(std::calloc(mapped, 1)) : mapFresh(mapped);
        // Faulted in by writing zeros over zeros: the block stays known zero.
        if (block) prefault(block, mapped);
        std::vector<Kept> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            inFlight_.erase(std::find(inFlight_.begin(), inFlight_.end(), mapped));
            if (block) keepLocked({block, mapped, frame_, true, heap}, dropped);
            // Under the lock: once it is released a pool waiting for this block may be gone.
            aheadLanded_.notify_all();
        }
        for (const Kept& k : dropped) giveBack(k);
    };
    try {
        // Detached: the pool outlives every thread (the shared one is never destroyed, and any
        // other waits for its blocks in flight before it goes).
        std::thread(land).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the request will map its own block, as without this call.
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_.erase(std::find(inFlight_.begin(), inFlight_.end(), mapped));
        aheadLanded_.notify_all();
    }
#else
    (void)bytes;
#endif
}

void LargeBlockPool::waitForAhead() {
    std::unique_lock<std::mutex> lock(mutex_);
    aheadLanded_.wait(lock, [&] { return inFlight_.empty(); });
}

std::size_t LargeBlockPool::aheadMappings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return aheadMappings_;
}

void LargeBlockPool::unlockInForkedChild() {
    // The threads mapping ahead stayed with the parent; their blocks never land here.
    inFlight_.clear();
    mutex_.unlock();
}

void LargeBlockPool::prefault(uint8_t* block, std::size_t bytes) {
    if (!block || bytes == 0) return;
    // A write of each page's own first byte. (MADV_POPULATE_WRITE would save a few milliseconds,
    // but emulators such as qemu-user take it as a hint, do nothing and report success.)
    volatile uint8_t* bytesAt = block;
    for (std::size_t i = 0; i < bytes; i += 4096) bytesAt[i] = bytesAt[i];
    bytesAt[bytes - 1] = bytesAt[bytes - 1];
}

void LargeBlockPool::release(uint8_t* block, std::size_t bytes) {
    if (!block) return;
    if (bytes == 0) bytes = 1;
#ifndef GLOW_PLAIN_BLOCKS
    if (bytes >= largeBlockBytes_) {
        const std::size_t mapped = mappedSize(bytes);
        std::vector<Kept> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            keepLocked({block, mapped, frame_, false, false}, dropped);
        }
        giveBackAside(std::move(dropped));
        return;
    }
#endif
    std::free(block);
}

void LargeBlockPool::keepLocked(const Kept& k, std::vector<Kept>& dropped) {
    if (k.mappedBytes > keptLimit_) {
        dropped.push_back(k);
        return;
    }
    dropOldestLocked(keptLimit_ - k.mappedBytes, dropped);
    kept_.push_back(k);
    keptBytes_ += k.mappedBytes;
}

void LargeBlockPool::dropOldestLocked(std::size_t keepAtMost, std::vector<Kept>& dropped) {
    std::size_t drop = 0;
    while (keptBytes_ > keepAtMost) {
        keptBytes_ -= kept_[drop].mappedBytes;
        dropped.push_back(kept_[drop++]);
    }
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
}

void LargeBlockPool::setKeptLimit(std::size_t bytes) {
    std::vector<Kept> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keptLimit_ = bytes;
        dropOldestLocked(keptLimit_, dropped);
    }
    giveBackAside(std::move(dropped));
}

std::size_t LargeBlockPool::keptLimit() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptLimit_;
}

void LargeBlockPool::frameEnded() {
    Kept idle;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++frame_;
        // The longest kept of those freed by their owners; blocks mapped ahead wait for their request.
        const auto it = std::find_if(kept_.begin(), kept_.end(), [](const Kept& k) { return !k.ahead; });
        if (it == kept_.end() || frame_ - it->keptAtFrame < kIdleFrames) return;
        idle = *it;
        kept_.erase(it);
        keptBytes_ -= idle.mappedBytes;
    }
    giveBackAside({idle});
}

void LargeBlockPool::releaseKept() {
    std::vector<Kept> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(kept_);
        keptBytes_ = 0;
    }
    for (const Kept& k : dropped) giveBack(k);
}

void LargeBlockPool::giveBack(const Kept& k) {
#ifndef GLOW_PLAIN_BLOCKS
    if (k.heap)
        std::free(k.block);
    else
        unmap(k.block, k.mappedBytes);
#else
    (void)k;
#endif
}

void LargeBlockPool::giveBackAside(std::vector<Kept> blocks) {
#ifndef GLOW_PLAIN_BLOCKS
    if (blocks.empty()) return;
    try {
        std::thread([blocks] {
            for (const Kept& k : blocks) giveBack(k);
        }).detach();
    } catch (const std::system_error&) {
        for (const Kept& k : blocks) giveBack(k);
    }
#else
    (void)blocks;
#endif
}

std::size_t LargeBlockPool::keptBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptBytes_;
}

std::size_t LargeBlockPool::keptBlocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_.size();
}

std::size_t LargeBlockPool::freshMappings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return freshMappings_;
}

}  // namespace engine
