// A pixel order for the length of a test: set on construction, R, G, B, A again on destruction, so
// a failing test leaves no other test in the other order.
#pragma once

#include "engine/render/pixel_order.h"

namespace testsupport {

class ScopedPixelOrder {
public:
    explicit ScopedPixelOrder(engine::PixelOrder order) { engine::setPixelOrder(order); }
    ~ScopedPixelOrder() { engine::setPixelOrder(engine::PixelOrder::Rgba); }
    ScopedPixelOrder(const ScopedPixelOrder&) = delete;
    ScopedPixelOrder& operator=(const ScopedPixelOrder&) = delete;
};

inline const char* orderName(engine::PixelOrder order) { return engine::pixelOrderName(order); }

}  // namespace testsupport
