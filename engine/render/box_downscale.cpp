// Block-mean downscaling: a row of sums per output row, added up over the block's source rows.
#include "engine/render/box_downscale.h"

#include <algorithm>
#include <vector>

namespace engine {

void downscaleByBlocks(const Image& in, int factor, Image& out) {
    factor = std::max(factor, 1);
    const int w = in.width / factor;
    const int h = in.height / factor;
    out.width = std::max(w, 0);
    out.height = std::max(h, 0);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    if (w <= 0 || h <= 0) return;
    const unsigned area = static_cast<unsigned>(factor * factor);
    const unsigned half = area / 2;
    // Per-channel sums across the block's rows first: adding whole rows keeps the inner loop
    // plain enough for the compiler to vectorise.
    thread_local std::vector<unsigned> sums;
    const std::size_t rowValues = static_cast<std::size_t>(w) * factor * 4;
    sums.assign(rowValues, 0);
    for (int oy = 0; oy < h; ++oy) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < factor; ++dy) {
            const uint8_t* src = in.row(oy * factor + dy);
            for (std::size_t i = 0; i < rowValues; ++i) sums[i] += src[i];
        }
        uint8_t* dst = out.row(oy);
        for (int ox = 0; ox < w; ++ox) {
            const unsigned* block = sums.data() + static_cast<std::size_t>(ox) * factor * 4;
            for (int c = 0; c < 4; ++c) {
                unsigned total = 0;
                for (int dx = 0; dx < factor; ++dx) total += block[dx * 4 + c];
                dst[ox * 4 + c] = static_cast<uint8_t>((total + half) / area);
            }
        }
    }
}

}  // namespace engine
