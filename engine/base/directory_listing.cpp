// Folder listing: readdir returns null both at the end and on a failure, and only errno tells them
// apart, so errno is cleared before every call.
#include "engine/base/directory_listing.h"

#include <cerrno>
#include <cstring>

namespace engine {

bool listDirectory(const std::string& folder, std::vector<std::string>& names, std::string* error,
                   ReadDirectoryEntry readEntry) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        if (error) *error = "cannot open " + folder + ": " + std::strerror(errno);
        return false;
    }
    // A failing entry is passed over (the directory position has moved on); a stream that only
    // fails would never end, so that many failures in a row end the listing.
    constexpr int kMaxFailuresInARow = 64;
    bool complete = true;
    int failuresInARow = 0;
    for (;;) {
        errno = 0;
        const struct dirent* entry = readEntry(dir);
        if (entry) {
            failuresInARow = 0;
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
            continue;
        }
        const int err = errno;
        if (err == 0) break;  // the end
        if (complete && error) *error = "cannot read an entry of " + folder + ": " + std::strerror(err);
        complete = false;
        if (err == EBADF || ++failuresInARow >= kMaxFailuresInARow) break;
    }
    ::closedir(dir);
    return complete;
}

}  // namespace engine
