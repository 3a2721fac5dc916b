// The assets folder an installed executable finds beside itself, else the build tree's.
#include "platform/common/installed_assets.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string runningExecutablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

// The relative part is joined to the executable's folder and ".." is folded textually:
// /opt/bin/game with ../share/game gives /opt/share/game. Neither path is checked beyond that, so
// the build folder can come back without existing.
std::string locateAssetsDir(const std::string& executablePath, const std::string& installedRelative,
                            const std::string& buildAssetsDir) {
    if (executablePath.empty() || installedRelative.empty()) return buildAssetsDir;
    const std::filesystem::path installed =
        (std::filesystem::path(executablePath).parent_path() / installedRelative).lexically_normal();
    std::error_code error;
    // With the error code overload, a folder that cannot be examined counts as absent instead of
    // throwing.
    if (std::filesystem::is_directory(installed, error)) return installed.string();
    return buildAssetsDir;
}

}  // namespace platform
