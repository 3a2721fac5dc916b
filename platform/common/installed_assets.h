// Where the executable finds its assets without --assets: an installed copy sits at a fixed place
// relative to the executable itself (bin/glowparlour -> share/glowparlour), so any install prefix
// works; a run from the build tree uses the build's assets folder.
#pragma once

#include <string>

namespace platform {

/// The absolute path of the running executable (/proc/self/exe); empty when it cannot be read.
std::string runningExecutablePath();

/// `executablePath`'s folder joined with `installedRelative` when that folder exists, else
/// `buildAssetsDir`.
std::string locateAssetsDir(const std::string& executablePath, const std::string& installedRelative,
                            const std::string& buildAssetsDir);

}  // namespace platform
