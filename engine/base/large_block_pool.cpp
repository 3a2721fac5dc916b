// LargeBlockPool: kept blocks are found by their mapped size; every mapping and unmapping happens
// outside the lock, so a thread that returns a block never waits for another's page tables.
#include "engine/base/large_block_pool.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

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

/// A fresh zero block starting on a 2 MB boundary, so that the kernel can back each whole 2 MB of
/// it with one huge page where it offers them on request; null when none can be mapped.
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
#ifdef MADV_HUGEPAGE
    if (mapped >= kHugePageBytes) ::madvise(aligned, mapped, MADV_HUGEPAGE);  // a hint; refused is fine
#endif
    return aligned;
}

void unmap(uint8_t* block, std::size_t mapped) { ::munmap(block, mapped); }

void beforeFork() { LargeBlockPool::shared().lockForFork(); }
void afterFork() { LargeBlockPool::shared().unlockForFork(); }
#endif

}  // namespace

LargeBlockPool& LargeBlockPool::shared() {
    // Never destroyed: pixels held by static objects are freed into it at exit.
    static LargeBlockPool* pool = [] {
#ifndef GLOW_PLAIN_BLOCKS
        ::pthread_atfork(beforeFork, afterFork, afterFork);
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

LargeBlockPool::~LargeBlockPool() { releaseKept(); }

uint8_t* LargeBlockPool::allocate(std::size_t bytes, bool zeroed) {
    if (bytes == 0) bytes = 1;
#ifndef GLOW_PLAIN_BLOCKS
    if (bytes >= largeBlockBytes_) {
        const std::size_t mapped = mappedSize(bytes);
        uint8_t* block = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Newest first: it is the likeliest still to sit in the caches.
            for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
                if (it->mappedBytes != mapped) continue;
                block = it->block;
                keptBytes_ -= mapped;
                kept_.erase(std::next(it).base());
                break;
            }
            if (!block) ++freshMappings_;
        }
        if (!block) return mapFresh(mapped);  // zero already
        // A kept block still holds what its last owner drew.
        if (zeroed) std::memset(block, 0, bytes);
        return block;
    }
#endif
    return static_cast<uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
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
            if (mapped > keptLimit_) {
                dropped.push_back({block, mapped, 0});
            } else {
                std::size_t drop = 0;
                while (keptBytes_ + mapped > keptLimit_) {
                    keptBytes_ -= kept_[drop].mappedBytes;
                    dropped.push_back(kept_[drop++]);
                }
                kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
                kept_.push_back({block, mapped, frame_});
                keptBytes_ += mapped;
            }
        }
        for (const Kept& k : dropped) unmap(k.block, k.mappedBytes);
        return;
    }
#endif
    std::free(block);
}

void LargeBlockPool::setKeptLimit(std::size_t bytes) {
    std::vector<Kept> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keptLimit_ = bytes;
        std::size_t drop = 0;
        while (keptBytes_ > keptLimit_) {
            keptBytes_ -= kept_[drop].mappedBytes;
            dropped.push_back(kept_[drop++]);
        }
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
#ifndef GLOW_PLAIN_BLOCKS
    for (const Kept& k : dropped) unmap(k.block, k.mappedBytes);
#endif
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
        if (kept_.empty() || frame_ - kept_.front().keptAtFrame < kIdleFrames) return;
        idle = kept_.front();
        kept_.erase(kept_.begin());
        keptBytes_ -= idle.mappedBytes;
    }
#ifndef GLOW_PLAIN_BLOCKS
    unmap(idle.block, idle.mappedBytes);
#endif
}

void LargeBlockPool::releaseKept() {
    std::vector<Kept> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(kept_);
        keptBytes_ = 0;
    }
#ifndef GLOW_PLAIN_BLOCKS
    for (const Kept& k : dropped) unmap(k.block, k.mappedBytes);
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
