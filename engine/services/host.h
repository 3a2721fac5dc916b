// Host: where the game's requests to its host (adverts, storing the snapshot, sharing, more games)
// go when no Java VM is present. The desktop front end shows banners and opens the mail client or
// browser; headless runs only record. The latest requests are recorded in order for dumps.
#pragma once

#include <cstddef>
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

/// How many requests are kept: the latest ones. A whole play-through makes a few dozen, so a test
/// or a dump sees every one of them, while a game left running for days stays bounded.
inline constexpr std::size_t kMaxRecordedHostRequests = 1000;

/// Records a request by operation name, in order (whoever handled it); the oldest is dropped once
/// kMaxRecordedHostRequests are kept.
void recordHostRequest(const std::string& operation);
/// The latest requests, oldest first: a copy taken under the lock, so it may be read while other threads record.
std::vector<std::string> hostRequests();
void clearHostRequests();

}  // namespace engine
