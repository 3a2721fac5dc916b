// FileStamp from stat(2).
#include "engine/base/file_stamp.h"

#include <sys/stat.h>

namespace engine {

FileStamp fileStampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.fileSize = static_cast<long long>(st.st_size);
    // A file replaced by rename (as every atomic write does) gets a new inode even when it lands
    // within the same coarse timestamp tick with the same size.
    stamp.device = static_cast<unsigned long long>(st.st_dev);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    return stamp;
}

}  // namespace engine
