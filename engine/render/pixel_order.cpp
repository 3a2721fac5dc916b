// The process-wide pixel order. It is read by the encoders on their worker threads too, so it is
// an atomic; it is set once, before those threads get any picture.
#include "engine/render/pixel_order.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "engine/base/process_reset.h"

namespace engine {

namespace {

std::atomic<PixelOrder> gOrder{PixelOrder::Rgba};

[[maybe_unused]] const bool kResetRegistered =
    registerProcessReset("pixel order", ResetStage::Services, [] { gOrder = PixelOrder::Rgba; });

static_assert(std::endian::native == std::endian::little, "the swap reads pixels as little-endian words");

}  // namespace

void setPixelOrder(PixelOrder order) { gOrder.store(order, std::memory_order_relaxed); }

PixelOrder pixelOrder() { return gOrder.load(std::memory_order_relaxed); }

std::optional<PixelOrder> parsePixelOrder(std::string_view name) {
    if (name == "rgba") return PixelOrder::Rgba;
    if (name == "bgra") return PixelOrder::Bgra;
    return std::nullopt;
}

const char* pixelOrderName(PixelOrder order) { return order == PixelOrder::Rgba ? "rgba" : "bgra"; }

// Two pixels a step as one 64-bit word: written byte by byte the compiler keeps the loop scalar at
// -O2, and a window-sized frame would cost several times a copy.
void swapRedAndBlue(const uint8_t* from, uint8_t* to, std::size_t count) {
    constexpr uint64_t kGreenAlpha = 0xff00ff00ff00ff00ull;
    constexpr uint64_t kLow = 0x000000ff000000ffull;
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        uint64_t pair;
        std::memcpy(&pair, from + i * 4, 8);
        pair = (pair & kGreenAlpha) | ((pair >> 16) & kLow) | ((pair & kLow) << 16);
        std::memcpy(to + i * 4, &pair, 8);
    }
    for (; i < count; ++i) {
        const uint8_t* p = from + i * 4;
        const uint8_t r = p[0], g = p[1], b = p[2], a = p[3];
        uint8_t* q = to + i * 4;
        q[0] = b, q[1] = g, q[2] = r, q[3] = a;
    }
}

void copyToRgba(const uint8_t* from, uint8_t* to, std::size_t count) {
    if (pixelOrder() == PixelOrder::Bgra) {
        swapRedAndBlue(from, to, count);
    } else if (from != to) {
        std::memmove(to, from, count * 4);
    }
}

}  // namespace engine
