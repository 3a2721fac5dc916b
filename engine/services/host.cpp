// The log of requests to the host. A bridge call may arrive from another thread, so appends and
// clears are serialised.
#include "engine/services/host.h"

#include <deque>
#include <mutex>

#include "engine/base/process_reset.h"

namespace engine {

namespace {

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

void recordHostRequest(const std::string& operation) {
    std::lock_guard lock(requestsMutex());
    requests().push_back(operation);
    if (requests().size() > kMaxRecordedHostRequests) requests().pop_front();
}

std::vector<std::string> hostRequests() {
    std::lock_guard lock(requestsMutex());
    return std::vector<std::string>(requests().begin(), requests().end());
}

void clearHostRequests() {
    std::lock_guard lock(requestsMutex());
    requests().clear();
}

}  // namespace engine
