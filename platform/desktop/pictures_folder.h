// The player's pictures folder and storing a copy of the snapshot there, as the phone's host
// stores it in the gallery.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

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

/// The time-lapse's name beside the copy at `photoPath`: "NAME-timelapse.png" for "NAME.png".
std::string timeLapseNameBeside(const std::string& photoPath);

/// Writes `bytes` (the time-lapse) beside the copy at `photoPath`, never over an existing file.
/// The path written, or empty (with `error`) on failure, leaving no part of a file behind.
std::optional<std::string> storeTimeLapseBeside(const std::string& photoPath, const std::vector<uint8_t>& bytes,
                                                std::string& error);

}  // namespace platform
