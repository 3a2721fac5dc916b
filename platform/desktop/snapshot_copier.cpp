// The snapshot copier's worker: takes the queued copies one by one and writes each with
// storeSnapshotCopy, logging where it went or why it could not.
#include "platform/desktop/snapshot_copier.h"

#include <exception>
#include <utility>

#include "engine/base/log.h"
#include "platform/desktop/pictures_folder.h"

namespace platform {

namespace {

constexpr const char* kTag = "host";

void storeTimeLapse(const std::string& photo, const std::shared_ptr<const std::vector<uint8_t>>& bytes) {
    if (!bytes) return;
    std::string error;
    if (const auto stored = storeTimeLapseBeside(photo, *bytes, error)) {
        engine::logDebug(kTag, "time-lapse stored as %s", stored->c_str());
    } else {
        engine::log(engine::LogLevel::Warn, kTag, "time-lapse not stored: %s", error.c_str());
    }
}

}  // namespace

SnapshotCopier::~SnapshotCopier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void SnapshotCopier::copy(std::string snapshotPath, std::string folder, std::time_t when, TimeLapseSource timeLapse) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{std::move(snapshotPath), std::move(folder), when, std::move(timeLapse)});
        ++asked_;
        // The thread starts with the first copy: a game that never saves a picture has none.
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
}

engine::HostOutcome SnapshotCopier::latestOutcome() const {
    std::lock_guard lock(mutex_);
    if (finished_ < asked_) return engine::HostOutcome::Busy;
    return latestFailed_ ? engine::HostOutcome::Failed : engine::HostOutcome::Done;
}

void SnapshotCopier::finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return finished_ == asked_; });
}

void SnapshotCopier::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing is left to copy
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();

        std::string error;
        bool failed = false;
        try {
            const auto stored = storeSnapshotCopy(job.snapshotPath, job.folder, job.when, error);
            failed = !stored;
            if (stored) {
                engine::logDebug(kTag, "snapshot stored as %s", stored->c_str());
                if (job.timeLapse) storeTimeLapse(*stored, job.timeLapse());
            } else {
                engine::log(engine::LogLevel::Warn, kTag, "snapshot not stored: %s", error.c_str());
            }
        } catch (const std::exception& e) {
            // Out of memory for the picture's bytes: this copy fails, the game goes on.
            failed = true;
            engine::log(engine::LogLevel::Warn, kTag, "snapshot not stored: %s", e.what());
        }

        lock.lock();
        ++finished_;
        latestFailed_ = failed;
        if (finished_ == asked_) idle_.notify_all();
    }
}

}  // namespace platform
