// Low-memory runs for tests: a piece of a test runs in a forked child whose address space is
// capped (RLIMIT_AS) a little above what it already uses, so the next large allocation fails there
// as it would on a device short of memory, while the test process keeps all of its own. The
// sanitizers reserve terabytes of address space up front and cannot run under such a cap: there
// the tests skip and say why.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

namespace testsupport {

/// Bytes of address space this process holds now (the first field of /proc/self/statm).
inline std::size_t addressSpaceInUse() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    const int read = std::fscanf(f, "%llu", &pages);
    std::fclose(f);
    return read == 1 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

/// Caps the address space at what is in use plus `headroom` bytes until lift() (or the end of
/// its scope); only the soft limit moves, so lifting always works.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(std::size_t headroom) {
        ::getrlimit(RLIMIT_AS, &saved_);
        rlimit capped = saved_;
        capped.rlim_cur = static_cast<rlim_t>(addressSpaceInUse() + headroom);
        active_ = ::setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap() { lift(); }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    bool active() const { return active_; }
    void lift() {
        if (active_) ::setrlimit(RLIMIT_AS, &saved_);
        active_ = false;
    }

private:
    rlimit saved_{};
    bool active_ = false;
};

/// Whether a cap set in this process is enforced: a child caps itself and asks for far more. Under
/// qemu-user the emulator takes the cap for itself and ignores it.
inline bool addressSpaceCapIsEnforced() {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        AddressSpaceCap cap(1u << 20);
        void* block = cap.active() ? std::malloc(256u << 20) : nullptr;
        ::_exit(cap.active() && block == nullptr ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Why capped runs cannot be made here, or null when they can.
inline const char* whyLowMemoryRunsAreUnavailable() {
#if defined(__SANITIZE_ADDRESS__)
    return "the address sanitizer reserves its shadow memory up front, so an address-space cap stops it starting";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
    return "the sanitizers reserve their shadow memory up front, so an address-space cap stops them starting";
#endif
#endif
    static const bool enforced = addressSpaceCapIsEnforced();
    if (!enforced) return "an address-space cap (RLIMIT_AS) is not enforced here (qemu-user, for one, ignores it)";
    return nullptr;
}

/// Runs `body` in a forked child and returns what it reports: "" when all went as expected,
/// otherwise what did not (or how the child ended). The child ends with _exit, so nothing of the
/// test process (its threads, its destructors) runs twice. Fork before the code under test has
/// started threads: a child has only the thread that forked.
inline std::string runInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "cannot fork";
    if (pid == 0) {
        ::close(fds[0]);
        // Nothing may leave the child by an exception: the test framework would catch it and run
        // the rest of the tests a second time in here.
        std::string report;
        try {
            report = body();
        } catch (const std::exception& e) {
            report = std::string("an exception left the code under test: ") + e.what();
        } catch (...) {
            report = "an exception left the code under test";
        }
        std::size_t done = 0;
        while (done < report.size()) {
            const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(report.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[1024];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return report + "(the child was ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && report.empty())) {
        return "the child failed (status " + std::to_string(status) + ")";
    }
    return report;
}

}  // namespace testsupport
