// FileStamp: what a file on disk looked like at one moment (size, modification time, which file it
// is), so that whoever keeps something made from the file can tell when it changed since.
#pragma once

#include <string>

namespace engine {

/// Any difference between two stamps of one path means the file changed in between (or was
/// replaced, removed or made).
struct FileStamp {
    long long mtimeNs = 0;
    /// -1: there was no file.
    long long fileSize = -1;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileStamp&) const = default;
};

/// The stamp of `path` now (following symbolic links); the empty stamp when it cannot be read.
FileStamp fileStampOf(const std::string& path);

}  // namespace engine
