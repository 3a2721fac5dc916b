// Host: where the game's requests to its host (adverts, storing the snapshot, sharing, more games)
// go when no Java VM is present. The desktop front end shows banners and opens the mail client or
// browser; headless runs only record. Every request is recorded in order for dumps.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Host {
public:
    virtual ~Host() = default;
    /// Handles one request by its operation name (e.g. "BannerShow_Footer").
    virtual void handle(const std::string& operation) = 0;
};

/// A host that only records (headless, tests).
class RecordingHost : public Host {
public:
    void handle(const std::string&) override {}
};

/// Every request since the start, by operation name, in order (whoever handled it).
void recordHostRequest(const std::string& operation);
/// A copy taken under the lock, so it may be read while other threads record.
std::vector<std::string> hostRequests();
void clearHostRequests();

}  // namespace engine
