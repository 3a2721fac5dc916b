// PicturePreloader: a queue of pictures wanted soon, decoded one at a time by a worker thread, and
// the decodes waiting to be taken. The lock is
// never held while decoding. fork() handlers keep a child from inheriting a held lock or waiting
// for a worker it does not have.
#include "engine/render/picture_preloader.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <set>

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

/// The scene controller, and so its texture cache, lives until the process ends: its worker is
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

PicturePreloader::PicturePreloader(Mode mode, Decoder decoder)
    : mode_(mode),
      decoder_(decoder ? std::move(decoder)
                       : Decoder([](const std::string& path, std::string* error) { return decodeImageFile(path, error); })) {
    registerPreloader(this);
}

PicturePreloader::~PicturePreloader() {
    unregisterPreloader(this);
    stopWorker();
}

void PicturePreloader::stopWorker() {
    std::unique_ptr<std::thread> worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        worker = std::move(worker_);
    }
    if (worker) {
        workSignal_.notify_all();
        worker->join();
    }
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
        if (!inFlight_.name.empty()) inFlightWanted_ = stillWanted(inFlight_);

        std::set<std::string> listed;
        for (Request& r : requests) {
            if (r.name.empty() || !listed.insert(r.name).second) continue;
            const bool held = done_.count(r.name) != 0 || queued(r.name) != queue_.end() ||
                              (inFlight_.name == r.name && inFlightWanted_);
            if (!held) queue_.push_back(std::move(r));
        }
        if (queue_.empty() || mode_ != Mode::Background || forkChild_ || stopping_) return;
        if (!worker_) worker_ = std::make_unique<std::thread>([this] { workerLoop(); });
    }
    workSignal_.notify_one();
}

std::optional<PicturePreloader::Decoded> PicturePreloader::take(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (inFlight_.name == name && inFlightWanted_) {
        ++waiting_;
        doneSignal_.wait(lock, [&] { return inFlight_.name != name; });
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
        inFlight_ = std::move(queue_.front());
        queue_.erase(queue_.begin());
        inFlightWanted_ = true;
        ++decodesRun_;
        lock.unlock();
        Decoded result = decode(inFlight_, false);
        lock.lock();
        // A caller waiting for it takes it even when a newer list dropped the name meanwhile.
        if (inFlightWanted_ || waiting_ > 0) done_[inFlight_.name] = Finished{inFlight_, std::move(result)};
        inFlight_ = Request{};
        doneSignal_.notify_all();
    }
}

void PicturePreloader::clear() { prefetch({}); }

void PicturePreloader::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!worker_) return;  // nothing runs ahead: what is queued waits for take()
    doneSignal_.wait(lock, [this] { return queue_.empty() && inFlight_.name.empty(); });
}

std::vector<std::string> PicturePreloader::heldNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::set<std::string> names;
    for (const auto& [name, finished] : done_) names.insert(name);
    for (const Request& r : queue_) names.insert(r.name);
    if (!inFlight_.name.empty() && inFlightWanted_) names.insert(inFlight_.name);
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
    // Called with the lock held, in the child's only thread. The parent's worker is not here: the
    // picture it was decoding goes back to the queue, to be decoded by whoever asks for it.
    forkChild_ = true;
    if (!inFlight_.name.empty() && inFlightWanted_) queue_.insert(queue_.begin(), inFlight_);
    inFlight_ = Request{};
    inFlightWanted_ = false;
    if (worker_) forkRegistry().abandoned.push_back(std::move(worker_));
}

}  // namespace engine
