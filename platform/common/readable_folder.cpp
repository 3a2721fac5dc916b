// Reading the probe files through the engine's reader (regular files only, never waiting on a
// pipe), after a stat that tells a missing file from one that cannot be reached.
#include "platform/common/readable_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/base/atomic_file.h"
#include "engine/base/paths.h"

namespace platform {

namespace {

/// The largest probe file read: the game's sounds and pictures are far smaller.
constexpr std::size_t kMaxProbeBytes = 64u << 20;

}  // namespace

std::string unreadableFile(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string path = engine::joinPath(folder, name);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) continue;  // missing: the game shows a placeholder for it
            return name + ": " + std::strerror(errno);
        }
        std::string bytes;
        std::string why;
        if (!engine::readWholeFile(path, bytes, &why, kMaxProbeBytes)) return name + ": " + why;
    }
    return {};
}

}  // namespace platform
