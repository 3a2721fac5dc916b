// The registry behind the process-wide reset. Registration happens during static initialisation,
// from many files in no fixed order, so the list is a function-local static that exists before
// the first registration; it is never destroyed, as resets may be registered or run at exit.
#include "engine/base/process_reset.h"

#include <algorithm>

namespace engine {
namespace {

struct Registration {
    std::string owner;
    ResetStage stage;
    void (*reset)();
};

std::vector<Registration>& registrations() {
    static auto* list = new std::vector<Registration>;
    return *list;
}

/// The registrations in run order: by stage, and within a stage as registered.
std::vector<Registration> inRunOrder() {
    std::vector<Registration> ordered = registrations();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Registration& a, const Registration& b) { return a.stage < b.stage; });
    return ordered;
}

}  // namespace

bool registerProcessReset(const char* owner, ResetStage stage, void (*reset)()) {
    registrations().push_back({owner, stage, reset});
    return true;
}

void runProcessResets() {
    for (const Registration& registration : inRunOrder()) registration.reset();
}

std::vector<std::string> processResetOwners() {
    std::vector<std::string> owners;
    for (const Registration& registration : inRunOrder()) owners.push_back(registration.owner);
    return owners;
}

}  // namespace engine
