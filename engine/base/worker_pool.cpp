// The pool's helpers wait for a new job's generation, take part numbers from a shared counter
// until none is left, and report back; the caller takes part numbers too and waits until every
// helper that joined the job has left it. A forked child never touches the parent's crew (its
// threads do not exist there and its mutex may have been held at the fork): it starts its own.
#include "engine/base/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define GLOW_POOL_THREADS 0
#else
#define GLOW_POOL_THREADS 1
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "engine/base/process_reset.h"

namespace engine {

namespace {

/// Set while a thread runs a part: a job asked for from there runs inline.
thread_local bool insidePart = false;

/// Runs the parts taken from `next` until none is left.
void takeParts(std::atomic<int>& next, int parts, const std::function<void(int)>& part) {
    const bool wasInside = insidePart;
    insidePart = true;
    for (int k = next.fetch_add(1); k < parts; k = next.fetch_add(1)) part(k);
    insidePart = wasInside;
}

}  // namespace

struct WorkerPool::Crew {
#if GLOW_POOL_THREADS
    pid_t pid = getpid();
    int helperCount = 0;
    std::mutex m;
    std::condition_variable wake, left;
    uint64_t generation = 0;
    bool stopping = false;
    const std::function<void(int)>* job = nullptr;  // null once the job of `generation` is done
    int parts = 0;
    int active = 0;  // helpers inside the current job
    std::atomic<int> next{0};
    std::vector<std::thread> helpers;

    explicit Crew(int count) : helperCount(count) {
        // Helpers take no signals: a signal meant for the game (a quit, a crash report of the
        // main loop) goes to the threads that handle it.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        for (int k = 0; k < count; ++k) helpers.emplace_back([this] { helperLoop(); });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(m);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : helpers) t.join();
        helpers.clear();
    }

    void helperLoop() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) return;
            seen = generation;
            if (!job) continue;  // woke after the job was done by the others
            const std::function<void(int)>* mine = job;
            const int count = parts;
            ++active;
            lock.unlock();
            takeParts(next, count, *mine);
            lock.lock();
            if (--active == 0) left.notify_all();
        }
    }

    void run(int count, const std::function<void(int)>& part) {
        {
            std::lock_guard<std::mutex> lock(m);
            job = &part;
            parts = count;
            next.store(0);
            ++generation;
        }
        wake.notify_all();
        takeParts(next, count, part);
        std::unique_lock<std::mutex> lock(m);
        // Every part has been taken; those the helpers took are done once no helper is inside.
        left.wait(lock, [&] { return active == 0; });
        job = nullptr;
    }
#endif
};

namespace {

#if GLOW_POOL_THREADS
/// Crews left behind by a fork: never touched again nor freed (their threads are the parent's),
/// only kept reachable.
std::vector<void*>& forsaken() {
    static auto* list = new std::vector<void*>;
    return *list;
}
#endif

[[maybe_unused]] const bool kResetRegistered = registerProcessReset(
    "worker pool", ResetStage::Services, [] { WorkerPool::shared().setThreadCount(WorkerPool::defaultThreadCount()); });

}  // namespace

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool;
    return pool;
}

int WorkerPool::defaultThreadCount() {
#if GLOW_POOL_THREADS
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return 1 + std::clamp(cores - 1, 0, 4);
#else
    return 1;
#endif
}

WorkerPool::WorkerPool() : threads_(defaultThreadCount()) {}

WorkerPool::~WorkerPool() {
#if GLOW_POOL_THREADS
    if (!crew_) return;
    if (crew_->pid != getpid()) {
        forsaken().push_back(crew_);
        return;
    }
    crew_->stop();
    delete crew_;
#endif
}

void WorkerPool::setThreadCount(int threads) { threads_.store(std::max(threads, 1)); }

int WorkerPool::runningHelpers() const {
#if GLOW_POOL_THREADS
    if (crew_ && crew_->pid == getpid()) return crew_->helperCount;
#endif
    return 0;
}

WorkerPool::Crew* WorkerPool::crewForJob() {
#if GLOW_POOL_THREADS
    if (crew_ && crew_->pid != getpid()) {
        forsaken().push_back(crew_);
        crew_ = nullptr;
    }
    const int threads = threads_.load();
    // One thread leaves the helpers parked as they are, so that a caller switching between one
    // thread and several (the bench) does not start them again each time.
    if (threads == 1) return nullptr;
    if (crew_ && crew_->helperCount != threads - 1) {
        crew_->stop();
        delete crew_;
        crew_ = nullptr;
    }
    if (!crew_) crew_ = new Crew(threads - 1);
    return crew_;
#else
    return nullptr;
#endif
}

void WorkerPool::run(int parts, const std::function<void(int)>& part) {
    if (parts <= 0) return;
#if GLOW_POOL_THREADS
    if (parts > 1 && !insidePart) {
        // One job at a time: a second caller meanwhile (another thread's drawing) runs its own
        // inline rather than wait, and the crew is only replaced by the caller that holds it.
        static std::mutex oneJob;
        std::unique_lock<std::mutex> holding(oneJob, std::try_to_lock);
        if (holding.owns_lock()) {
            if (Crew* crew = crewForJob()) {
                crew->run(parts, part);
                return;
            }
        }
    }
#endif
    std::atomic<int> next{0};
    takeParts(next, parts, part);
}

}  // namespace engine
