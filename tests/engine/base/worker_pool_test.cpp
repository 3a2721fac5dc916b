// The worker pool: every part of a job runs exactly once whatever the part and thread counts, the
// same helpers serve job after job, jobs asked for from inside a part or from a second thread run
// inline, and a forked child (which has only the forking thread) still runs its jobs.
#include "engine/base/worker_pool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "tests/engine/support/engine_test.h"

namespace {

using WorkerPoolTest = enginetest::EngineTest;

/// How many times each part ran.
std::vector<int> runCounts(engine::WorkerPool& pool, int parts) {
    std::vector<std::atomic<int>> ran(static_cast<std::size_t>(parts));
    pool.run(parts, [&](int k) { ran[static_cast<std::size_t>(k)].fetch_add(1); });
    std::vector<int> counts;
    for (auto& r : ran) counts.push_back(r.load());
    return counts;
}

struct Shape {
    int threads, parts;
};

TEST_F(WorkerPoolTest, EveryPartRunsExactlyOnceWhateverTheThreadAndPartCounts) {
    const Shape shapes[] = {{1, 1}, {1, 9}, {2, 1}, {2, 2}, {4, 3}, {5, 2}, {4, 4}, {3, 7}, {4, 100}, {8, 1000}};
    engine::WorkerPool pool;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.threads << " threads, " << shape.parts << " parts");
        pool.setThreadCount(shape.threads);
        for (int job = 0; job < 20; ++job) EXPECT_EQ(runCounts(pool, shape.parts), std::vector<int>(shape.parts, 1));
    }
    EXPECT_TRUE(runCounts(pool, 0).empty());
}

TEST_F(WorkerPoolTest, TheSameHelpersServeJobAfterJob) {
    engine::WorkerPool pool;
    pool.setThreadCount(4);
    // A thread counts itself the first time it runs a part: new threads for every job would count
    // past the pool's four, even if the system handed out the same thread ids again.
    static std::atomic<int> threadsSeen{0};
    threadsSeen = 0;
    thread_local int mine = 0;
    static std::atomic<int> generation{0};
    const int now = ++generation;
    std::mutex m;
    std::set<std::thread::id> ids;
    for (int job = 0; job < 200; ++job) {
        pool.run(16, [&](int) {
            if (mine != now) {
                mine = now;
                threadsSeen.fetch_add(1);
            }
            // Long enough that the helpers join in rather than the caller doing everything.
            volatile int spin = 0;
            for (int k = 0; k < 20000; ++k) spin = spin + k;
            std::lock_guard<std::mutex> lock(m);
            ids.insert(std::this_thread::get_id());
        });
    }
    EXPECT_EQ(pool.runningHelpers(), 3);
    EXPECT_LE(threadsSeen.load(), 4);
    EXPECT_GE(ids.size(), 2u) << "the helpers never ran a part";
    pool.setThreadCount(1);  // helpers stay parked
    EXPECT_EQ(runCounts(pool, 5), std::vector<int>(5, 1));
    EXPECT_EQ(pool.runningHelpers(), 3);
    pool.setThreadCount(2);
    EXPECT_EQ(runCounts(pool, 5), std::vector<int>(5, 1));
    EXPECT_EQ(pool.runningHelpers(), 1);
}

TEST_F(WorkerPoolTest, OneThreadRunsEveryPartOnTheCaller) {
    engine::WorkerPool pool;
    pool.setThreadCount(1);
    std::set<std::thread::id> ids;
    pool.run(8, [&](int) { ids.insert(std::this_thread::get_id()); });
    EXPECT_EQ(ids, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(pool.runningHelpers(), 0);
}

TEST_F(WorkerPoolTest, AJobFromInsideAPartOrFromASecondCallerRunsToItsEnd) {
    engine::WorkerPool pool;
    pool.setThreadCount(4);
    std::atomic<int> inner{0};
    pool.run(6, [&](int) { pool.run(5, [&](int) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 30);

    std::atomic<int> total{0};
    auto caller = [&] {
        for (int job = 0; job < 200; ++job) pool.run(7, [&](int) { total.fetch_add(1); });
    };
    std::thread a(caller), b(caller);
    a.join();
    b.join();
    EXPECT_EQ(total.load(), 2 * 200 * 7);
}

TEST_F(WorkerPoolTest, AForkedChildRunsItsJobsWithoutTheParentsHelpers) {
    engine::WorkerPool& pool = engine::WorkerPool::shared();
    pool.setThreadCount(4);
    EXPECT_EQ(runCounts(pool, 9), std::vector<int>(9, 1));  // the helpers are running now
    ASSERT_EQ(pool.runningHelpers(), 3);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a deadlock ends the child with SIGALRM instead of hanging the test
        bool ok = pool.runningHelpers() == 0;
        for (int job = 0; job < 50 && ok; ++job) ok = runCounts(pool, 9) == std::vector<int>(9, 1);
        ok = ok && pool.runningHelpers() == 3;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(runCounts(pool, 9), std::vector<int>(9, 1));
}

}  // namespace
