// Snapshot copies for the desktop host's TakeCamera. A copy never takes the name of an earlier one,
// and a failed write (a full disk) removes what it began, so no half picture is left behind.
#include "platform/desktop/pictures_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "engine/base/atomic_file.h"
#include "engine/base/paths.h"
#include "engine/render/image_codec.h"

namespace platform {

namespace {

/// Copies in one second beyond which something is wrong (a loop), not a fast player.
constexpr int kMaxCopiesPerSecond = 1000;
/// user-dirs.dirs holds a dozen short lines; a longer one is not the desktop's.
constexpr std::size_t kMaxUserDirsFileBytes = 1 << 20;

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

enum class NewFile { Written, Taken, Failed };

/// Writes `bytes` to `target` only if no file has that name (O_EXCL), synced; a failed write
/// removes what it began.
NewFile writeNewFile(const std::string& target, std::string_view bytes, std::string& error) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) return NewFile::Taken;
    if (fd < 0) {
        error = "cannot create " + target + ": " + std::strerror(errno);
        return NewFile::Failed;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed) return NewFile::Written;
    error = "cannot write " + target + ": " + std::strerror(written ? errno : writeError);
    ::unlink(target.c_str());  // no half picture left behind
    return NewFile::Failed;
}

}  // namespace

std::string picturesDirectory() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && xdg[0] == '/') return xdg;
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable && homeVariable[0] ? homeVariable : ".";
    // The desktop's own choice (a translated "Bilder", "Images", ...) is kept in user-dirs.dirs as
    // XDG_PICTURES_DIR="$HOME/..." or an absolute path.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirsFile = engine::joinPath(config && config[0] == '/' ? config : home + "/.config", "user-dirs.dirs");
    std::string text;
    if (engine::readWholeFile(dirsFile, text, nullptr, kMaxUserDirsFileBytes)) {
        std::istringstream lines(text);
        const std::string key = "XDG_PICTURES_DIR=\"";
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
            std::string value = line.substr(key.size(), line.size() - key.size() - 1);
            if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
            if (!value.empty() && value[0] == '/' && value != home && value != home + "/") return value;
        }
    }
    return engine::joinPath(home, "Pictures");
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
    if (!engine::readWholeFile(snapshotPath, bytes, nullptr, engine::kMaxPictureFileBytes)) {
        error = "no snapshot at " + snapshotPath;
        return std::nullopt;
    }
    if (!engine::makeDirectories(folder)) {
        error = "cannot make the folder " + folder;
        return std::nullopt;
    }
    // O_EXCL claims a name only if no file has it, so an earlier copy (or one another run makes
    // in the same second) is never replaced; taken names move on to "-2", "-3", ... .
    const std::string name = snapshotCopyName(when);
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 1; n <= kMaxCopiesPerSecond; ++n) {
        const std::string target = engine::joinPath(folder, n == 1 ? name : stem + "-" + std::to_string(n) + ".png");
        switch (writeNewFile(target, bytes, error)) {
            case NewFile::Written: return target;
            case NewFile::Taken: continue;
            case NewFile::Failed: return std::nullopt;
        }
    }
    error = "too many snapshot copies named " + stem + " in " + folder;
    return std::nullopt;
}


std::string timeLapseNameBeside(const std::string& photoPath) {
    const std::string stem = photoPath.size() > 4 && photoPath.compare(photoPath.size() - 4, 4, ".png") == 0
                                 ? photoPath.substr(0, photoPath.size() - 4)
                                 : photoPath;
    return stem + "-timelapse.png";
}

std::optional<std::string> storeTimeLapseBeside(const std::string& photoPath, const std::vector<uint8_t>& bytes,
                                                std::string& error) {
    const std::string target = timeLapseNameBeside(photoPath);
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (writeNewFile(target, view, error)) {
        case NewFile::Written: return target;
        case NewFile::Taken: error = target + " already exists"; return std::nullopt;
        case NewFile::Failed: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace platform
