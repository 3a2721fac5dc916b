// SnapshotCopier: copies the snapshot into the pictures folder on a worker thread of its own, so
// the frame loop never reads, writes or syncs the picture's bytes. Copies run one at a time, in the
// order asked (each under a name no earlier copy has); the main thread polls how the latest went.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/host.h"

namespace platform {

class SnapshotCopier {
public:
    SnapshotCopier() = default;
    /// Finishes every copy asked for first: a picture the player saved is never dropped.
    ~SnapshotCopier();
    SnapshotCopier(const SnapshotCopier&) = delete;
    SnapshotCopier& operator=(const SnapshotCopier&) = delete;

    /// The time-lapse to write beside a copy: called on the copier's thread, it may wait for the
    /// time-lapse to be ready; null bytes write none.
    using TimeLapseSource = std::function<std::shared_ptr<const std::vector<uint8_t>>()>;

    /// Asks for a copy of `snapshotPath` in `folder`, named after `when`, with the time-lapse
    /// from `timeLapse` (when given) beside it; returns at once. The time-lapse failing to be
    /// written does not fail the copy: the photo is what the player asked for.
    void copy(std::string snapshotPath, std::string folder, std::time_t when, TimeLapseSource timeLapse = nullptr);
    /// Busy until the latest copy asked for has been written or has failed; Done before any.
    engine::HostOutcome latestOutcome() const;
    /// Blocks until every copy asked for has been written or has failed (shutdown and tests).
    void finish();

private:
    struct Job {
        std::string snapshotPath;
        std::string folder;
        std::time_t when = 0;
        TimeLapseSource timeLapse;
    };
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::uint64_t asked_ = 0;
    std::uint64_t finished_ = 0;
    bool latestFailed_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform
