// PngSaver: a queue of pictures to save, drained in order by one worker thread (or on the calling
// thread in the Immediate and Manual modes). Each file is written whole by writePngFile, so a
// reader sees the old picture or the new one, never a mixture.
#include "engine/services/png_saver.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/file_stamp.h"
#include "engine/render/png_writer.h"
#include "engine/render/resample_cache.h"

namespace engine {

namespace {
constexpr const char* kTag = "PngSaver";
}  // namespace

PngSaveJob::Outcome PngSaveJob::outcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
}

PngSaveJob::Outcome PngSaveJob::wait() const {
    std::unique_lock lock(mutex_);
    doneSignal_.wait(lock, [this] { return outcome_ != Outcome::Pending; });
    return outcome_;
}

void PngSaveJob::finish(Outcome outcome) {
    {
        std::lock_guard lock(mutex_);
        outcome_ = outcome;
    }
    doneSignal_.notify_all();
}

PngSaver::PngSaver(Mode mode) : mode_(mode) {}

PngSaver::~PngSaver() {
    if (mode_ == Mode::Manual) runQueued();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workSignal_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<PngSaveJob> PngSaver::save(Image image, const std::string& path, SaveOptions options) {
    auto job = std::shared_ptr<PngSaveJob>(new PngSaveJob(path));
    Request request{job, std::move(image), options, pixelOrder(), 0};
    std::vector<std::shared_ptr<PngSaveJob>> dropped;
    bool writeNow = mode_ == Mode::Immediate;
    {
        std::lock_guard lock(mutex_);
        // Everything that may run out of memory comes before the first change to the records, so a
        // save that throws leaves them as they were (no path stays Busy for ever).
        PathRecord& record = paths_[path];
        // A picture of this path that nobody has started on yet would only be overwritten by this
        // one: drop it rather than encode it for nothing.
        auto stale = [&](const Request& queued) { return queued.job->path() == path && queued.job != job; };
        for (const Request& queued : queue_) {
            if (stale(queued)) dropped.push_back(queued.job);
        }
        if (mode_ == Mode::Background && !worker_.joinable()) {
            // Short of memory or threads, the picture is written here and now rather than lost.
            try {
                worker_ = std::thread([this] { workerLoop(); });
            } catch (const std::system_error& e) {
                log(LogLevel::Warn, kTag, "no worker thread (%s): saving on the caller's thread", e.what());
                writeNow = true;
            }
        }
        if (!writeNow) queue_.push_back(std::move(request));
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), stale), queue_.end());
        record.unfinished -= static_cast<int>(dropped.size());
        ++record.unfinished;
        dropKept(path);
        (writeNow ? request : queue_.back()).sequence = nextSequence_++;
    }
    for (const auto& d : dropped) d->finish(PngSaveJob::Outcome::Superseded);
    if (mode_ == Mode::Background) workSignal_.notify_one();
    if (writeNow) write(std::move(request));
    return job;
}

Image PngSaver::reusableImage(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    Image image;
    {
        std::lock_guard lock(mutex_);
        if (spare_.pixels.capacity() >= bytes) image = std::move(spare_);
        spare_ = Image{};
    }
    if (image.pixels.capacity() < bytes) return Image(width, height);
    image.width = width;
    image.height = height;
    image.pixels.assign(bytes, 0);  // within capacity: a clear, no allocation
    return image;
}

SaveState PngSaver::state(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = paths_.find(path);
    if (it == paths_.end()) return SaveState::None;
    if (it->second.unfinished > 0) return SaveState::Busy;
    return it->second.last;
}

void PngSaver::recordFailure(const std::string& path) {
    std::lock_guard lock(mutex_);
    PathRecord& record = paths_[path];
    record.last = SaveState::Failed;
    record.lastSequence = nextSequence_++;
    dropKept(path);
}

std::optional<SavedPicture> PngSaver::takeWritten(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!kept_ || kept_->path != path) return std::nullopt;
    std::optional<SavedPicture> taken = std::move(kept_);
    kept_.reset();
    return taken;
}

void PngSaver::dropKept(const std::string& path) {
    if (kept_ && kept_->path == path) kept_.reset();
}

void PngSaver::waitUntilIdle() {
    if (mode_ == Mode::Manual) {
        runQueued();
        return;
    }
    std::unique_lock lock(mutex_);
    idleSignal_.wait(lock, [this] { return queue_.empty() && writing_ == 0; });
}

int PngSaver::runQueued() {
    int written = 0;
    for (;;) {
        Request request;
        {
            std::lock_guard lock(mutex_);
            if (mode_ != Mode::Manual || queue_.empty()) break;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        write(std::move(request));
        ++written;
    }
    return written;
}

int PngSaver::queuedCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

void PngSaver::write(Request request) {
    // The encoder's buffers are the largest allocations of a save; without the memory for them
    // the save fails (the old file stays) and the game plays on. On the worker thread an escaping
    // exception would end the whole process.
    bool ok = false;
    try {
        ok = writePngFile(request.image, request.job->path());
    } catch (const std::bad_alloc&) {
        log(LogLevel::Warn, kTag, "not enough memory to save %s", request.job->path().c_str());
    }
    std::optional<SavedPicture> kept;
    if (ok && request.options.keepWritten) {
        // The file's stamp is taken now that it is in place, so any later change to it shows.
        // Without the memory for the copy nothing is kept: the file is decoded when shown.
        try {
            kept = SavedPicture{request.job->path(), fileStampOf(request.job->path()), request.order,
                                pngReadBack(request.image)};
        } catch (const std::bad_alloc&) {
            kept.reset();
        }
    }
    if (kept && !request.options.copyScales.empty()) addCopies(*kept, request.options);
    {
        std::lock_guard lock(mutex_);
        if (request.image.pixels.capacity() > spare_.pixels.capacity()) spare_ = std::move(request.image);
    }
    record(request.job->path(), request.sequence, ok ? PngSaveJob::Outcome::Saved : PngSaveJob::Outcome::Failed,
           std::move(kept));
    request.job->finish(ok ? PngSaveJob::Outcome::Saved : PngSaveJob::Outcome::Failed);
}

void PngSaver::addCopies(SavedPicture& kept, const SaveOptions& options) {
    // On this thread alone: the worker pool is the frames'. Without the memory for the copies the
    // picture is kept without them, and the screen showing it makes them as it would anyway.
    const std::size_t budget = ResampleCache::budgetFor(options.frameWidth, options.frameHeight);
    try {
        auto copies = std::make_shared<CopiesAhead>();
        for (const PictureScale& scale : options.copyScales) copies->add(kept.image, scale.x, scale.y, budget);
        kept.copies = std::move(copies);
        kept.copyBudget = budget;
    } catch (const std::bad_alloc&) {
        log(LogLevel::Warn, kTag, "not enough memory to make the copies of %s ahead", kept.path.c_str());
    }
}

void PngSaver::record(const std::string& path, unsigned long long sequence, PngSaveJob::Outcome outcome,
                      std::optional<SavedPicture> kept) {
    std::lock_guard lock(mutex_);
    PathRecord& record = paths_[path];
    --record.unfinished;
    // A failure recorded after this request was made is the newer news.
    if (sequence < record.lastSequence) return;
    // A later save of the path asked meanwhile will overwrite the file: what this one wrote is
    // not worth keeping.
    if (kept && record.unfinished == 0) kept_ = std::move(kept);
    record.lastSequence = sequence;
    record.last = outcome == PngSaveJob::Outcome::Saved ? SaveState::Saved : SaveState::Failed;
}

void PngSaver::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workSignal_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping still drains the queue: a picture asked for before shutdown is written.
        if (queue_.empty()) return;
        Request request = std::move(queue_.front());
        queue_.pop_front();
        ++writing_;
        lock.unlock();
        write(std::move(request));
        lock.lock();
        --writing_;
        if (queue_.empty() && writing_ == 0) idleSignal_.notify_all();
    }
}

}  // namespace engine
