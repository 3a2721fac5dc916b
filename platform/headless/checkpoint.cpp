/*
 * Hashes the state dump's text byte by byte, so two game states can be compared by one number.
 */
#include "platform/headless/checkpoint.h"

#include "platform/headless/scene_dump.h"

namespace platform {

std::uint64_t stateHash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would sign-extend without this cast and change
        // the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint64_t checkpointHash() { return stateHash(makeStateDump().toText()); }

}  // namespace platform
