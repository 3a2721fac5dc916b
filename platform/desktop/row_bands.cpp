// Row bands over the engine's shared worker pool.
#include "platform/desktop/row_bands.h"

#include <algorithm>

#include "engine/base/worker_pool.h"

namespace platform {

int bandCount(int width, int height, int threads) {
    if (width <= 0 || height <= 0) return 0;
    const long long pixels = static_cast<long long>(width) * height;
    const long long wanted = std::max(1LL, pixels / kPixelsPerBand);
    // Capping by height leaves no band without a row. 1920 x 1080 pixels want 15 bands (2073600 /
    // 131072, rounded down) and get 8 on 8 threads.
    return static_cast<int>(std::min({wanted, static_cast<long long>(std::max(threads, 1)), static_cast<long long>(height)}));
}

void inRowBands(int width, int height, const std::function<void(int top, int bottom)>& band) {
    engine::WorkerPool& pool = engine::WorkerPool::shared();
    const int bands = bandCount(width, height, pool.threadCount());
    if (bands <= 0) return;
    // Each band ends where the next starts, so uneven heights leave no gap or overlap: 10 rows in
    // 4 bands cut at 0, 2, 5, 7, 10.
    const auto rowsOf = [height, bands](int i) { return static_cast<int>(static_cast<long long>(height) * i / bands); };
    if (bands == 1) {
        band(0, height);
        return;
    }
    pool.run(bands, [&](int i) { band(rowsOf(i), rowsOf(i + 1)); });
}

}  // namespace platform
