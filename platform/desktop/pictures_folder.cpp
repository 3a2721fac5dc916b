// Snapshot copies for the desktop host's TakeCamera. The copy is written atomically, so a full
// disk leaves no half picture behind.
#include "platform/desktop/pictures_folder.h"

#include <cstdlib>

#include "engine/base/atomic_file.h"
#include "engine/base/paths.h"

namespace platform {

std::string picturesDirectory() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return engine::joinPath(home && home[0] ? home : ".", "Pictures");
}

std::string snapshotCopyName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("GlowParlour-") + stamp + ".png";
}

std::optional<std::string> storeSnapshotCopy(const std::string& snapshotPath, const std::string& folder,
                                             std::time_t when, std::string& error) {
    std::string bytes;
    if (!engine::readWholeFile(snapshotPath, bytes)) {
        error = "no snapshot at " + snapshotPath;
        return std::nullopt;
    }
    if (!engine::makeDirectories(folder)) {
        error = "cannot make the folder " + folder;
        return std::nullopt;
    }
    // Two snapshots in one second get "-2", "-3", ... rather than replacing the first.
    const std::string name = snapshotCopyName(when);
    const std::string stem = name.substr(0, name.size() - 4);
    std::string target = engine::joinPath(folder, name);
    for (int n = 2; engine::fileExists(target); ++n) {
        target = engine::joinPath(folder, stem + "-" + std::to_string(n) + ".png");
    }
    if (!engine::writeFileAtomically(target, bytes, &error)) return std::nullopt;
    return target;
}

}  // namespace platform
