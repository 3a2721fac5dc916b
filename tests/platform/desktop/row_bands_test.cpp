// Row bands: how many bands a box is cut into (one for a small box or a pool of one thread, else a
// band per kPixelsPerBand, at most a thread each and a row each), and that the bands cover every
// row exactly once, in order, on whatever thread they ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/worker_pool.h"
#include "platform/desktop/row_bands.h"

namespace {

using platform::kPixelsPerBand;

TEST(RowBandsTest, bandCountFollowsThePixelsAndTheThreads) {
    const struct {
        const char* name;
        int width, height, threads, bands;
    } cases[] = {
        {"nothing", 0, 10, 4, 0},
        {"noRows", 10, 0, 4, 0},
        {"small", 100, 100, 4, 1},
        {"justUnderTwoBands", 1024, 255, 4, 1},
        {"twoBands", 1024, 256, 4, 2},
        {"oneThread", 1536, 2048, 1, 1},
        {"wholeFrameOnFive", 1536, 2048, 5, 5},
        {"aRowEachAtMost", 1 << 20, 3, 5, 3},
        {"noThreadsIsOne", 1536, 2048, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::bandCount(c.width, c.height, c.threads), c.bands) << c.name;
    EXPECT_EQ(kPixelsPerBand, 128 * 1024);
}

TEST(RowBandsTest, bandsCoverEveryRowOnceInOrder) {
    engine::WorkerPool& pool = engine::WorkerPool::shared();
    const int threadsBefore = pool.threadCount();
    for (const int threads : {1, 3, 5}) {
        pool.setThreadCount(threads);
        for (const int height : {1, 7, 512, 2048, 4096}) {
            const int width = 1536;
            std::mutex lock;
            std::vector<std::pair<int, int>> bands;
            std::vector<std::atomic<int>> seen(static_cast<std::size_t>(height));
            platform::inRowBands(width, height, [&](int top, int bottom) {
                for (int y = top; y < bottom; ++y) ++seen[static_cast<std::size_t>(y)];
                std::lock_guard guard(lock);
                bands.emplace_back(top, bottom);
            });
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(height) + " rows");
            EXPECT_EQ(static_cast<int>(bands.size()), platform::bandCount(width, height, threads));
            for (int y = 0; y < height; ++y) ASSERT_EQ(seen[static_cast<std::size_t>(y)].load(), 1) << "row " << y;
            std::sort(bands.begin(), bands.end());
            for (std::size_t i = 0; i < bands.size(); ++i) {
                EXPECT_LT(bands[i].first, bands[i].second);
                EXPECT_EQ(bands[i].first, i == 0 ? 0 : bands[i - 1].second);
            }
        }
    }
    pool.setThreadCount(threadsBefore);
}

}  // namespace
