// MonkeyChecks: the limits a long random play must stay within, checked after every event: the
// running scene's node count, the texture cache, the touch listeners, and that every timer and
// action belongs to a node of the running scene (one left behind keeps its node alive forever).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct MonkeyBounds {
    /// The busiest screen (the spa with its tray, effects and toolbar) has a few hundred nodes;
    /// particles are not nodes. Three times that leaves room for effects piling up briefly, while
    /// anything that adds nodes per tap passes it within a few thousand events.
    std::size_t maxNodes = 1500;
    /// Every picture of the game (about 160) plus the snapshot, each once; a cache keyed by
    /// anything else (a path per save, a name per tap) passes it.
    std::size_t maxTextures = 400;
    /// A handful per screen (menus, the screen's layer, the toolbar); one per tap would pass it.
    std::size_t maxTouchListeners = 64;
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
