// Atomic file writes and whole-file reads over POSIX calls. The temporary file sits in the target's
// directory (so rename stays on one file system) and is removed again on any failure.
#include "engine/base/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/base/directory_listing.h"
#include "engine/base/log.h"

namespace engine {

namespace {

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void setError(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
}

/// A name no other writer picks: the process id and a process-wide counter; O_EXCL guards the rest.
std::string temporaryNameFor(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
           std::to_string(attempt);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

/// The file a write to `path` replaces: `path` itself, or the file at the end of its chain of
/// symbolic links (so the links stay links). `mode` gets the permission bits of an existing file,
/// or -1 when there is none yet. False for an existing file that is not a regular file (a device,
/// a pipe, a directory), which a rename would wrongly turn into a plain file, and for a link loop.
bool findFileToReplace(const std::string& path, std::string& target, int& mode, std::string* error) {
    constexpr int kMaxLinks = 40;  // as many as the kernel follows
    target = path;
    mode = -1;
    for (int links = 0;; ++links) {
        struct stat st {};
        // Nothing there (or a parent that cannot hold it): creating the temporary reports why.
        if (::lstat(target.c_str(), &st) != 0) return true;
        if (S_ISREG(st.st_mode)) {
            mode = static_cast<int>(st.st_mode & 07777);
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (error) *error = target + " is not a regular file";
            return false;
        }
        if (links == kMaxLinks) {
            setError(error, "cannot follow " + path, ELOOP);
            return false;
        }
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            setError(error, "cannot follow " + target, n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        target = link.front() == '/' ? link : directoryOf(target) + "/" + link;
    }
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    std::string target;
    int oldMode = -1;
    if (!findFileToReplace(path, target, oldMode, error)) return false;
    std::string temp;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporaryNameFor(target, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        setError(error, "cannot create " + temp, errno);
        return false;
    }

    auto fail = [&](const std::string& what) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        setError(error, what, err);
        return false;
    };

    if (!writeAll(fd, bytes.data(), bytes.size())) return fail("cannot write " + temp);
    // The replacement keeps the permissions of the file it replaces (a private 600 stays private).
    if (oldMode >= 0 && ::fchmod(fd, static_cast<mode_t>(oldMode)) != 0) return fail("cannot set the mode of " + temp);
    if (::fsync(fd) != 0) return fail("cannot sync " + temp);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close " + temp);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot rename over " + target);

    // The new name is in place; syncing the directory makes the rename itself survive a power cut.
    // A failure here cannot undo the rename, so it does not turn the write into a failure.
    const int dirFd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool removeStaleTemporaries(const std::string& path, std::string* error) {
    std::string target;
    int mode = -1;
    if (path.empty() || !findFileToReplace(path, target, mode, nullptr)) return true;
    const auto slash = target.find_last_of('/');
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
    // A folder that does not exist yet holds no temporaries; any other failure to read it is
    // reported, and the names that could be read are still cleaned.
    struct stat folder {};
    if (::stat(directoryOf(target).c_str(), &folder) != 0 && errno == ENOENT) return true;
    std::vector<std::string> names;
    std::string listingError;
    const bool listed = listDirectory(directoryOf(target), names, &listingError);
    for (const std::string& entryName : names) {
        // Only names temporaryNameFor makes: PREFIX PID-COUNTER-ATTEMPT, all in digits.
        const std::string_view name(entryName);
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        long long pid = 0;
        int dashes = 0;
        bool wellFormed = !rest.empty() && rest.front() != '-' && rest.back() != '-';
        for (std::size_t i = 0; i < rest.size() && wellFormed; ++i) {
            if (rest[i] == '-') {
                wellFormed = rest[i - 1] != '-';
                ++dashes;
            } else if (rest[i] < '0' || rest[i] > '9') {
                wellFormed = false;
            } else if (dashes == 0) {
                pid = pid * 10 + (rest[i] - '0');
                wellFormed = pid <= 0x7FFFFFFF;
            }
        }
        if (!wellFormed || dashes != 2 || pid <= 0) continue;
        // A writer that is still alive may be about to rename its temporary into place.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string stale = directoryOf(target) + "/" + entryName;
        struct stat st {};
        if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stale.c_str());
    }
    if (listed) return true;
    log(LogLevel::Warn, "atomic_file", "stale temporaries of %s may be left: %s", path.c_str(), listingError.c_str());
    if (error) *error = listingError;
    return false;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool readWholeFile(const std::string& path, std::string& out, std::string* error, std::size_t maxBytes) {
    // Opened without blocking: a named pipe with no writer (or a device) put in a file's place
    // would otherwise hang the open itself, before the regular-file check below can refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        setError(error, "cannot open file", errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "not a regular file";
        return false;
    }
    // A regular file: reads block as usual again (only some network file systems ever differ).
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto tooLarge = [&] {
        ::close(fd);
        if (error) *error = "file is larger than the " + std::to_string(maxBytes) + " bytes allowed";
        return false;
    };
    // The size is checked before anything is reserved (a sparse file may claim terabytes) and
    // again while reading, since the file may grow meanwhile.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot read file", errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maxBytes - data.size()) return tooLarge();
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

}  // namespace engine
