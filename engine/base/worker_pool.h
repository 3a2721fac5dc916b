// WorkerPool: a few helper threads, parked on a condition variable between jobs, that run the
// parts of one job at once beside the calling thread (the compositor's bands of a frame). A job
// asked for from inside a part, while another caller's job runs, in a forked child (which has only
// the forking thread), or in a build without threads (the browser) runs inline on the caller.
#pragma once

#include <atomic>
#include <functional>

namespace engine {

class WorkerPool {
public:
    /// The process's pool.
    static WorkerPool& shared();
    /// The thread count chosen from the machine: the caller and min(cores - 1, 4) helpers.
    static int defaultThreadCount();

    WorkerPool();
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// How many threads, the caller included, a job's parts are spread over (1: all inline).
    int threadCount() const { return threads_.load(); }
    /// Sets that count (at least 1); the helpers are started or stopped at the next job that
    /// uses more than one thread.
    void setThreadCount(int threads);

    /// Runs part(0) ... part(parts - 1), each exactly once, on the caller and the helpers, and
    /// returns when every part has run. Parts must not throw, and must not touch what another
    /// part writes.
    void run(int parts, const std::function<void(int)>& part);

    /// Helper threads running in this process now (started by the first job that needed them, kept
    /// parked while jobs run on one thread).
    int runningHelpers() const;

private:
    struct Crew;
    /// The crew for this process and the thread count, started afresh when the count changed or
    /// the process is a fork of the one that started it; null when jobs run inline.
    Crew* crewForJob();

    std::atomic<int> threads_;
    [[maybe_unused]] Crew* crew_ = nullptr;  // none in a build without threads
};

}  // namespace engine
