// Checkpoints of a recorded session: one 64-bit hash of the state a replay must
// reproduce (see makeStateDump).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

/// FNV-1a, 64 bits: stable across runs, builds and machines, which std::hash is
/// not.
std::uint64_t stateHash(std::string_view text);
/// The hash of the running game's state now.
std::uint64_t checkpointHash();

}  // namespace platform
