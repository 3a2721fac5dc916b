// Block-mean downscaling, written for the compiler to vectorise (this file is built at -O3, see
// engine/CMakeLists.txt: at -O2 these loops stay byte by byte and a retina frame costs several
// milliseconds): per output row, the block's source rows are added into 16-bit sums, then each
// block's columns are added up and divided. The factors the time-lapse uses have loops of their
// own, whose constant trip counts vectorise; any other factor takes the general loop.
#include "engine/render/box_downscale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

/// One output row from `factor` source rows at `rows` (each `values` bytes apart): rounded means.
template <int kFactor>
void blockRow(const uint8_t* rows, std::size_t stride, std::size_t values, uint16_t* sums, uint8_t* out, int width) {
    for (std::size_t i = 0; i < values; ++i) {
        unsigned s = 0;
        for (int dy = 0; dy < kFactor; ++dy) s += rows[dy * stride + i];
        sums[i] = static_cast<uint16_t>(s);
    }
    constexpr unsigned kArea = kFactor * kFactor;
    for (int ox = 0; ox < width; ++ox) {
        for (int c = 0; c < 4; ++c) {
            const uint16_t* block = sums + static_cast<std::size_t>(ox) * kFactor * 4 + c;
            unsigned total = 0;
            for (int dx = 0; dx < kFactor; ++dx) total += block[dx * 4];
            out[ox * 4 + c] = static_cast<uint8_t>((total + kArea / 2) / kArea);
        }
    }
}

void blockRowAnyFactor(const uint8_t* rows, std::size_t stride, std::size_t values, uint16_t* sums, uint8_t* out,
                       int width, int factor) {
    for (std::size_t i = 0; i < values; ++i) {
        unsigned s = 0;
        for (int dy = 0; dy < factor; ++dy) s += rows[dy * stride + i];
        sums[i] = static_cast<uint16_t>(s);
    }
    const unsigned area = static_cast<unsigned>(factor * factor);
    for (int ox = 0; ox < width; ++ox) {
        for (int c = 0; c < 4; ++c) {
            const uint16_t* block = sums + static_cast<std::size_t>(ox) * factor * 4 + c;
            unsigned total = 0;
            for (int dx = 0; dx < factor; ++dx) total += block[dx * 4];
            out[ox * 4 + c] = static_cast<uint8_t>((total + area / 2) / area);
        }
    }
}

}  // namespace

void downscaleByBlocks(const Image& in, int factor, Image& out) {
    // 16-bit sums hold a column of up to 16 values of 255, and a block's total fits an unsigned.
    factor = std::clamp(factor, 1, 16);
    const int w = in.width / factor;
    const int h = in.height / factor;
    out.width = std::max(w, 0);
    out.height = std::max(h, 0);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    if (w <= 0 || h <= 0) return;
    thread_local std::vector<uint16_t> sums;
    const std::size_t values = static_cast<std::size_t>(w) * factor * 4;
    if (sums.size() < values) sums.resize(values);
    const std::size_t stride = static_cast<std::size_t>(in.width) * 4;
    for (int oy = 0; oy < h; ++oy) {
        const uint8_t* rows = in.row(oy * factor);
        uint8_t* dst = out.row(oy);
        switch (factor) {
            case 2: blockRow<2>(rows, stride, values, sums.data(), dst, w); break;
            case 4: blockRow<4>(rows, stride, values, sums.data(), dst, w); break;
            default: blockRowAnyFactor(rows, stride, values, sums.data(), dst, w, factor); break;
        }
    }
}

}  // namespace engine
