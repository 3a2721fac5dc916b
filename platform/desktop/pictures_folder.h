// The player's pictures folder and storing a copy of the snapshot there, as the phone's host
// stores it in the gallery.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace platform {

/// $XDG_PICTURES_DIR when set to an absolute path, else the pictures folder named in the desktop's
/// user-dirs.dirs (unless that is the home folder itself), else ~/Pictures.
std::string picturesDirectory();

/// "GlowParlour-YYYYMMDD-HHMMSS.png" for the local time `when`.
std::string snapshotCopyName(std::time_t when);

/// Copies `snapshotPath` into `folder` (made if missing) under a timestamped name that does not
/// overwrite an earlier copy. The path of the copy, or empty (with `error`) on failure.
std::optional<std::string> storeSnapshotCopy(const std::string& snapshotPath, const std::string& folder,
                                             std::time_t when, std::string& error);

}  // namespace platform
