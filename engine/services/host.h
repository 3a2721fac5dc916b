// Host: where the game's requests to its host (adverts, storing the snapshot, sharing, more games)
// go when no Java VM is present. handle() turns an operation into its action from the operations'
// table; each host implements the actions it has (the desktop and browser hosts), and the headless
// one has none. The latest requests are recorded in order for dumps.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/services/host_operations.h"

namespace engine {

/// How the latest request to store the snapshot went, as the main thread sees it.
enum class HostOutcome {
    Done,    ///< finished (or nothing the host can tell)
    Busy,    ///< the host is still at work on it, off the frame loop
    Failed,  ///< the host could not keep the picture
};

class Host {
public:
    virtual ~Host() = default;

    /// Runs `operation`'s action: one of the hooks below. Main thread. (Virtual for probes that
    /// note every request; a host implements the hooks instead.)
    virtual void handle(HostOperation operation);

    /// How the latest StoreSnapshot request went. Main thread; a caller that sees Busy asks again
    /// at a later frame.
    virtual HostOutcome snapshotOutcome() { return HostOutcome::Done; }

protected:
    virtual void showVideoAdvert() {}
    virtual void showBanner(BannerPlace) {}
    /// Keeps the snapshot file at `snapshotPath` for the player.
    virtual void storeSnapshot(const std::string& snapshotPath) { (void)snapshotPath; }
    /// Opens `row.address` (a fixed string of the operations' table).
    virtual void openAddress(const HostOperationRow& row) { (void)row; }
    /// Shares the snapshot file with `row`'s service; a host that cannot share a picture opens
    /// the row's address instead.
    virtual void shareSnapshot(const HostOperationRow& row, const std::string& snapshotPath) {
        (void)snapshotPath;
        openAddress(row);
    }
};

/// A host that only records (headless, tests).
class RecordingHost : public Host {};

/// How many requests are kept: the latest ones. A whole play-through makes a few dozen, so a test
/// or a dump sees every one of them, while a game left running for days stays bounded.
inline constexpr std::size_t kMaxRecordedHostRequests = 1000;

/// Records a request by operation name, in order (whoever handled it); the oldest is dropped once
/// kMaxRecordedHostRequests are kept.
void recordHostRequest(const std::string& operation);
/// The latest requests, oldest first: a copy taken under the lock, so it may be read while other
/// threads record.
std::vector<std::string> hostRequests();
void clearHostRequests();

}  // namespace engine
