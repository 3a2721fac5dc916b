// Turning a host operation into its action, and the log of requests to the host. A bridge call may
// arrive from another thread, so appends and clears are serialised.
#include "engine/services/host.h"

#include <deque>
#include <mutex>

#include "engine/base/paths.h"
#include "engine/base/process_reset.h"
#include "engine/services/services.h"

namespace engine {

namespace {

// Maps a host operation through its table row to one virtual hook, and separately keeps a bounded
// log of request names. handle() does not write that log; recordHostRequest does. Recording,
// copying, clearing and the process reset each hold this one mutex while they touch the deque.
std::mutex& requestsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::deque<std::string>& requests() {
    static std::deque<std::string> list;
    return list;
}

[[maybe_unused]] const bool kResetRegistered = registerProcessReset("host requests", ResetStage::Services, [] {
    std::lock_guard lock(requestsMutex());
    requests().clear();
});

}  // namespace

void Host::handle(HostOperation operation) {
    const HostOperationRow& row = hostOperation(operation);
    switch (row.action) {
        case HostAction::VideoAdvert: showVideoAdvert(); return;
        // BannerHide also lands here: its row carries BannerPlace::None, so hiding is
        // showBanner(None).
        case HostAction::Banner: showBanner(row.banner); return;
        case HostAction::StoreSnapshot: storeSnapshot(joinPath(writableDirectory(), kSnapshotFileName)); return;
        case HostAction::ShareSnapshot: shareSnapshot(row, joinPath(writableDirectory(), kSnapshotFileName)); return;
        case HostAction::OpenAddress: openAddress(row); return;
    }
}

void recordHostRequest(const std::string& operation) {
    std::lock_guard lock(requestsMutex());
    requests().push_back(operation);
    // Each call adds one entry, so one pop restores the limit: 1000 kept, 1001 after the push,
    // 1000 again.
    if (requests().size() > kMaxRecordedHostRequests) requests().pop_front();
}

std::vector<std::string> hostRequests() {
    std::lock_guard lock(requestsMutex());
    // The copy is complete before the lock is released.
    return std::vector<std::string>(requests().begin(), requests().end());
}

void clearHostRequests() {
    std::lock_guard lock(requestsMutex());
    requests().clear();
}

}  // namespace engine
