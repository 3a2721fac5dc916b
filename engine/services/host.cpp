// The log of requests to the host. A bridge call may arrive from another thread, so appends and
// clears are serialised.
#include "engine/services/host.h"

#include <mutex>

namespace engine {

namespace {

std::mutex& requestsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& requests() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace

void recordHostRequest(const std::string& operation) {
    std::lock_guard lock(requestsMutex());
    requests().push_back(operation);
}

std::vector<std::string> hostRequests() {
    std::lock_guard lock(requestsMutex());
    return requests();
}

void clearHostRequests() {
    std::lock_guard lock(requestsMutex());
    requests().clear();
}

}  // namespace engine
