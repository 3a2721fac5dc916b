// PixelBytes: the byte array under a picture, a plain growable array whose memory comes from the
// large block pool, so that a window-sized picture freed by one screen serves the next one's. New
// bytes are always zero, whether the block is fresh or was another picture's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "engine/base/large_block_pool.h"

namespace engine {

class PixelBytes {
public:
    using value_type = uint8_t;
    using size_type = std::size_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    PixelBytes() = default;
    /// `size` zero bytes.
    explicit PixelBytes(std::size_t size) { reallocate(size, true); }
    /// `size` bytes of `value`.
    PixelBytes(std::size_t size, uint8_t value) {
        reallocate(size, value == 0);
        if (value != 0) std::memset(data_, value, size);
    }
    /// `size` zero bytes in a block mapped ahead for them where there is one (LargeBlockPool::mapAhead).
    static PixelBytes mappedAhead(std::size_t size) {
        PixelBytes bytes;
        if (size == 0) return bytes;
        bytes.data_ = LargeBlockPool::shared().allocateMappedAhead(size);
        if (!bytes.data_) throw std::bad_alloc();
        bytes.size_ = bytes.capacity_ = size;
        return bytes;
    }
    PixelBytes(const PixelBytes& other) {
        reallocate(other.size_, false);
        if (size_ > 0) std::memcpy(data_, other.data_, size_);
    }
    PixelBytes(PixelBytes&& other) noexcept { swap(other); }
    PixelBytes& operator=(const PixelBytes& other) {
        if (this == &other) return *this;
        if (capacity_ < other.size_) {
            PixelBytes copy(other);
            swap(copy);
            return *this;
        }
        size_ = other.size_;
        if (size_ > 0) std::memcpy(data_, other.data_, size_);
        return *this;
    }
    PixelBytes& operator=(PixelBytes&& other) noexcept {
        PixelBytes gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~PixelBytes() { LargeBlockPool::shared().release(data_, capacity_); }

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    uint8_t& operator[](std::size_t i) { return data_[i]; }
    const uint8_t& operator[](std::size_t i) const { return data_[i]; }
    uint8_t& back() { return data_[size_ - 1]; }
    const uint8_t& back() const { return data_[size_ - 1]; }
    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }

    /// To `size` bytes: those kept keep their values, new ones are zero.
    void resize(std::size_t size) {
        if (size > capacity_) {
            PixelBytes grown;
            grown.reallocate(size, true);
            if (size_ > 0) std::memcpy(grown.data_, data_, size_);
            swap(grown);
            return;
        }
        if (size > size_) std::memset(data_ + size_, 0, size - size_);
        size_ = size;
    }
    /// `size` bytes of `value`, within the present block when it is large enough.
    void assign(std::size_t size, uint8_t value) {
        if (size > capacity_) {
            PixelBytes fresh(size, value);
            swap(fresh);
            return;
        }
        size_ = size;
        if (size > 0) std::memset(data_, value, size);
    }
    void clear() { size_ = 0; }
    /// Maps in every page now, the bytes unchanged (see LargeBlockPool::prefault).
    void prefault() { LargeBlockPool::prefault(data_, size_); }
    void swap(PixelBytes& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    friend bool operator==(const PixelBytes& a, const PixelBytes& b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
    }
    friend bool operator!=(const PixelBytes& a, const PixelBytes& b) { return !(a == b); }

private:
    /// Replaces an empty array's block with one of `size` bytes (zero when `zeroed`).
    void reallocate(std::size_t size, bool zeroed) {
        if (size == 0) return;
        data_ = LargeBlockPool::shared().allocate(size, zeroed);
        if (!data_) throw std::bad_alloc();
        size_ = capacity_ = size;
    }

    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace engine
