// PicturePreloader: a queue of pictures wanted soon, decoded by a few worker threads, each taking
// the oldest queued, and the decodes waiting to be taken. The lock is
// never held while decoding. fork() handlers keep a child from inheriting a held lock or waiting
// for a worker it does not have.
#include "engine/render/picture_preloader.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <thread>

#include "engine/render/image_codec.h"
#include "engine/render/resample_cache.h"

namespace engine {

namespace {

/// Every live preloader, for the fork() handlers.
struct ForkRegistry {
    std::mutex mutex;
    std::set<PicturePreloader*> preloaders;
    /// Workers of a parent, which a forked child can neither join nor destroy; kept reachable.
    std::vector<std::unique_ptr<std::thread>> abandoned;
};

ForkRegistry& forkRegistry() {
    // Never destroyed: preloaders held by static objects may outlive any static of this file.
    static ForkRegistry* registry = new ForkRegistry();
    return *registry;
}

void beforeFork() {
    ForkRegistry& r = forkRegistry();
    r.mutex.lock();
    for (PicturePreloader* p : r.preloaders) p->lockForFork();
}

void afterForkInParent() {
    ForkRegistry& r = forkRegistry();
    for (PicturePreloader* p : r.preloaders) p->unlockForFork();
    r.mutex.unlock();
}

void afterForkInChild() {
    ForkRegistry& r = forkRegistry();
    for (PicturePreloader* p : r.preloaders) {
        p->becomeForkChild();
        p->unlockForFork();
    }
    r.mutex.unlock();
}

/// The scene controller, and so its texture cache, lives until the process ends: its workers are
/// joined here rather than left running while the process tears down.
void joinWorkersAtExit() {
    ForkRegistry& r = forkRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (PicturePreloader* p : r.preloaders) p->stopWorker();
}

void registerPreloader(PicturePreloader* preloader) {
    static std::once_flag handlers;
    std::call_once(handlers, [] {
        pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
        std::atexit(joinWorkersAtExit);
    });
    ForkRegistry& r = forkRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.preloaders.insert(preloader);
}

void unregisterPreloader(PicturePreloader* preloader) {
    ForkRegistry& r = forkRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.preloaders.erase(preloader);
}

}  // namespace

PicturePreloader::Mode PicturePreloader::defaultMode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return Mode::Off;
#else
    return Mode::Background;
#endif
}

int PicturePreloader::defaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores / 4), 1, 3);
}

PicturePreloader::PicturePreloader(Mode mode, Decoder decoder, int workers)
    : mode_(mode),
      decoder_(decoder ? std::move(decoder)
                       : Decoder([](const std::string& path, std::string* error) { return decodeImageFile(path, error); })),
      workers_(std::max(workers, 1)) {
    registerPreloader(this);
}

PicturePreloader::~PicturePreloader() {
    unregisterPreloader(this);
    stopWorker();
}

void PicturePreloader::stopWorker() {
    std::vector<std::unique_ptr<std::thread>> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        workers.swap(workerThreads_);
    }
    workSignal_.notify_all();
    for (auto& worker : workers) worker->join();
}

PicturePreloader::Decoded PicturePreloader::decode(const Request& request, bool inBands) const {
    Decoded out;
    out.path = request.path;
    out.order = pixelOrder();
    out.image = decoder_(request.path, &out.error);
    if (!out.image || request.scales.empty()) return out;
    auto copies = std::make_shared<CopiesAhead>();
    for (const Scale& scale : request.scales) copies->add(*out.image, scale.x, scale.y, request.copyBudget, inBands);
    if (!copies->copies.empty()) out.copies = std::move(copies);
    return out;
}

std::vector<PicturePreloader::Request>::iterator PicturePreloader::queued(const std::string& name) {
    return std::find_if(queue_.begin(), queue_.end(), [&](const Request& r) { return r.name == name; });
}

void PicturePreloader::prefetch(std::vector<Request> requests) {
    if (mode_ == Mode::Off) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::map<std::string, const Request*> wantedRequests;
        for (const Request& r : requests) wantedRequests.emplace(r.name, &r);
        // The same file with the same copies: a window whose scale changed wants other copies, and
        // the old ones are dropped with their decode.
        auto stillWanted = [&](const Request& held) {
            auto it = wantedRequests.find(held.name);
            return it != wantedRequests.end() && it->second->path == held.path && it->second->scales == held.scales &&
                   it->second->copyBudget == held.copyBudget;
        };
        for (auto it = done_.begin(); it != done_.end();) {
            it = stillWanted(it->second.request) ? std::next(it) : done_.erase(it);
        }
        std::erase_if(queue_, [&](const Request& r) { return !stillWanted(r); });
        for (InFlight& running : inFlight_) running.wanted = stillWanted(running.request);

        std::set<std::string> listed;
        for (Request& r : requests) {
            if (r.name.empty() || !listed.insert(r.name).second) continue;
            const bool held = done_.count(r.name) != 0 || queued(r.name) != queue_.end() ||
                              inFlightWanted(r.name) != nullptr;
            if (!held) queue_.push_back(std::move(r));
        }
        if (queue_.empty() || mode_ != Mode::Background || forkChild_ || stopping_) return;
        while (static_cast<int>(workerThreads_.size()) < workers_)
            workerThreads_.push_back(std::make_unique<std::thread>([this] { workerLoop(); }));
    }
    workSignal_.notify_all();
}

std::optional<PicturePreloader::Decoded> PicturePreloader::take(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (inFlightWanted(name)) {
        ++waiting_;
        doneSignal_.wait(lock, [&] {
            return std::none_of(inFlight_.begin(), inFlight_.end(), [&](const InFlight& f) { return f.request.name == name; });
        });
        --waiting_;
    }
    if (auto it = done_.find(name); it != done_.end()) {
        Decoded out = std::move(it->second.decoded);
        done_.erase(it);
        return out;
    }
    auto it = queued(name);
    if (it == queue_.end()) return std::nullopt;
    // Not started yet: decoding it here now is sooner than waiting behind the others. This thread
    // waits for it, so the frames' workers are free to make its copies with it.
    const Request request = std::move(*it);
    queue_.erase(it);
    ++decodesRun_;
    lock.unlock();
    return decode(request, true);
}

void PicturePreloader::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workSignal_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::size_t id = nextId_++;
        inFlight_.push_back({std::move(queue_.front()), true, id});
        queue_.erase(queue_.begin());
        ++decodesRun_;
        // A copy: other workers add to inFlight_ meanwhile.
        const Request request = inFlight_.back().request;
        lock.unlock();
        Decoded result = decode(request, false);
        lock.lock();
        const auto mine = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const InFlight& f) { return f.id == id; });
        // A caller waiting for it takes it even when a newer list dropped the name meanwhile.
        if (mine->wanted || waiting_ > 0) done_[request.name] = Finished{request, std::move(result)};
        inFlight_.erase(mine);
        doneSignal_.notify_all();
    }
}

const PicturePreloader::InFlight* PicturePreloader::inFlightWanted(const std::string& name) const {
    for (const InFlight& running : inFlight_)
        if (running.wanted && running.request.name == name) return &running;
    return nullptr;
}

void PicturePreloader::clear() { prefetch({}); }

void PicturePreloader::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (workerThreads_.empty()) return;  // nothing runs ahead: what is queued waits for take()
    doneSignal_.wait(lock, [this] { return queue_.empty() && inFlight_.empty(); });
}

std::vector<std::string> PicturePreloader::heldNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::set<std::string> names;
    for (const auto& [name, finished] : done_) names.insert(name);
    for (const Request& r : queue_) names.insert(r.name);
    for (const InFlight& running : inFlight_)
        if (running.wanted) names.insert(running.request.name);
    return {names.begin(), names.end()};
}

std::size_t PicturePreloader::heldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t bytes = 0;
    for (const auto& [name, finished] : done_) {
        if (finished.decoded.image) bytes += finished.decoded.image->pixels.size();
        if (finished.decoded.copies) bytes += finished.decoded.copies->bytes();
    }
    return bytes;
}

std::size_t PicturePreloader::decodesRun() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return decodesRun_;
}

std::size_t PicturePreloader::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

void PicturePreloader::lockForFork() { mutex_.lock(); }

void PicturePreloader::unlockForFork() { mutex_.unlock(); }

void PicturePreloader::becomeForkChild() {
    // Called with the lock held, in the child's only thread. The parent's workers are not here:
    // the pictures they were decoding go back to the queue, to be decoded by whoever asks for them.
    forkChild_ = true;
    std::vector<Request> requeued;
    for (InFlight& running : inFlight_)
        if (running.wanted) requeued.push_back(std::move(running.request));
    queue_.insert(queue_.begin(), std::make_move_iterator(requeued.begin()), std::make_move_iterator(requeued.end()));
    inFlight_.clear();
    for (auto& worker : workerThreads_) forkRegistry().abandoned.push_back(std::move(worker));
    workerThreads_.clear();
}

}  // namespace engine
