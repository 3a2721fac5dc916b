// MonkeyChecks: the limits a long random play must stay within, checked after every event: the
// running scene's node count, the texture cache, the touch listeners, and that every timer and
// action belongs to a node of the running scene (one left behind keeps its node alive forever).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct MonkeyBounds {
    /// The busiest screens (the spa with its tray and toolbar, the make-up boxes) show about 75
    /// nodes in long runs on every window shape; particles are not nodes. Four times that leaves
    /// room for effects piling up, while anything adding nodes per tap passes it within minutes.
    std::size_t maxNodes = 300;
    /// The game has some 205 pictures and the snapshot, each cached once (long runs hold about
    /// 60); a cache keyed by anything else (a path per save, a name per tap) passes it.
    std::size_t maxTextures = 250;
    /// One at a time in long runs (the running screen's); a listener left per screen or per tap
    /// passes it soon.
    std::size_t maxTouchListeners = 16;
};

/// What the checks saw, for the run's summary.
struct MonkeyCounts {
    std::size_t nodes = 0;
    std::size_t textures = 0;
    std::size_t touchListeners = 0;
};

/// Counts the running scene and checks it against `bounds`. Empty when all is well; otherwise one
/// sentence naming the first limit broken.
std::string checkMonkeyBounds(const MonkeyBounds& bounds, MonkeyCounts& counts);

/// The running screen's name (its scene's first layer), empty when there is none.
std::string runningScreenName();

/// Resident memory of this process in KiB (0 when /proc cannot tell).
long long residentKiB();

}  // namespace platform
