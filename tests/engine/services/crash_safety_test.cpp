// Killed mid-write: a child process flushes settings (or saves a snapshot picture) over and over
// and is killed with SIGKILL at its n-th system call, for n across the whole run. Traced with
// ptrace, so every kill point is an exact system call, with no timing involved. After each kill the
// file holds one whole version (the last one the child reported as written, or the one it was
// renaming into place), and a fresh start removes the temporaries the kill left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/atomic_file.h"
#include "engine/render/image.h"
#include "engine/render/image_codec.h"
#include "engine/services/png_saver.h"
#include "engine/services/settings_store.h"
#include "tests/engine/services/test_support.h"

namespace {

namespace fs = std::filesystem;

/// Versions each child writes; version 0 is on disk before it starts.
constexpr int kVersions = 4;
/// Kill points tried per kind of file, spread over the child's whole run.
constexpr int kKillPoints = 120;

struct KilledRun {
    /// The child ended by itself before the kill point: the point lay past its work.
    bool finished = false;
    /// System-call stops the child went through.
    int stops = 0;
    /// The last version the child reported as written (0: none).
    int lastReported = 0;
};

void report(int fd, int version);

/// Exit status of a child that could not ask to be traced.
constexpr int kTraceRefused = 121;

/// Why this process cannot trace a child, or "" when it can. ptrace is refused under qemu-user
/// (ENOSYS), under a debugger and in some containers; a child that then stops itself would never be
/// reported to a parent waiting for it to be traced, so the test must know before it starts.
std::string whyTracingIsUnavailable() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::string("no pipe: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0) return std::string("cannot fork: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(pipeFds[0]);
        const int err = ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : errno;
        report(pipeFds[1], err);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int err = -1;
    if (::read(pipeFds[0], &err, sizeof err) != static_cast<ssize_t>(sizeof err)) err = -1;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (err == 0) return "";
    if (err < 0) return "the probe child reported nothing";
    return std::string("PTRACE_TRACEME: ") + std::strerror(err);
}

/// Forks a traced child that runs `work` (which reports each version written to the pipe it
/// gets), lets it make `killAt` system-call stops (entries and exits count alike), then kills it.
KilledRun runAndKill(int killAt, const std::function<void(int reportFd)>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) ADD_FAILURE() << "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Untraced, its SIGSTOP would never reach the parent's wait: end instead.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kTraceRefused);
        ::raise(SIGSTOP);
        work(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    KilledRun run;
    int status = 0;
    ::waitpid(pid, &status, 0);  // stopped by its own SIGSTOP
    if (!WIFSTOPPED(status)) {
        ADD_FAILURE() << "the child could not be traced (status " << status << ")";
        run.finished = true;
        ::close(pipeFds[0]);
        return run;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_EXITKILL | PTRACE_O_TRACESYSGOOD));
    int pendingSignal = 0;
    while (run.stops < killAt) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(pendingSignal)));
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            run.finished = true;
            break;
        }
        const int signal = WSTOPSIG(status);
        pendingSignal = signal == (SIGTRAP | 0x80) ? 0 : signal;
        ++run.stops;
    }
    if (!run.finished) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    int version = 0;
    while (::read(pipeFds[0], &version, sizeof version) == static_cast<ssize_t>(sizeof version)) run.lastReported = version;
    ::close(pipeFds[0]);
    return run;
}

void report(int fd, int version) {
    [[maybe_unused]] const auto ignored = ::write(fd, &version, sizeof version);
}

std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) found.push_back(name);
    }
    return found;
}

/// One kind of file the game writes whole: how a version is written, how a fresh start reads
/// it back (the version, or -1 when the file is not one whole version), and what a fresh start
/// does first.
struct FileKind {
    const char* name;
    const char* fileName;
    std::function<void(const std::string& path, int version)> write;
    std::function<int(const std::string& path)> readVersion;
    std::function<void(const std::string& path)> freshStart;
};

// Settings: the version in binary over eight keys, and the sound setting as its lowest bit, so a
// file mixing two versions cannot read as either.
void writeSettings(engine::SettingsStore& store, int version) {
    for (int bit = 0; bit < 8; ++bit) store.setBool("bit" + std::to_string(bit), (version >> bit) & 1);
    store.setBool("SoundOn", version & 1);
    store.flush();
}

int readSettings(const std::string& path) {
    std::string text;
    if (!engine::readWholeFile(path, text)) return -1;
    for (int version = 0; version <= kVersions; ++version) {
        // What a flush of this version writes, byte for byte.
        servicetest::ScratchDirectory scratch;
        engine::SettingsStore expected(scratch.path() + "/expected.txt");
        writeSettings(expected, version);
        std::string expectedText;
        if (engine::readWholeFile(expected.filePath(), expectedText) && expectedText == text) return version;
    }
    return -1;
}

// Snapshots: a 96 x 64 picture of one colour per version; a torn or partial file does not decode.
engine::Image pictureOf(int version) {
    engine::Image image(96, 64);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = static_cast<uint8_t>(40 * version);
        image.pixels[i + 1] = static_cast<uint8_t>(255 - 40 * version);
        image.pixels[i + 2] = 77;
        image.pixels[i + 3] = 255;
    }
    return image;
}

int readSnapshot(const std::string& path) {
    const auto image = engine::decodeImageFile(path);
    if (!image) return -1;
    for (int version = 0; version <= kVersions; ++version) {
        const engine::Image expected = pictureOf(version);
        if (image->width == expected.width && image->height == expected.height && image->pixels == expected.pixels) return version;
    }
    return -1;
}

const FileKind kKinds[] = {
    {"settings", engine::SettingsStore::kFileName,
     [](const std::string& path, int version) {
         engine::SettingsStore store(path);
         writeSettings(store, version);
     },
     readSettings,
     // Opening the store at start-up cleans its folder of the file's temporaries.
     [](const std::string& path) { engine::SettingsStore store(path); }},
    {"snapshot", "IMAGE.png",
     [](const std::string& path, int version) {
         engine::PngSaver saver(engine::PngSaver::Mode::Immediate);
         saver.save(pictureOf(version), path);
     },
     readSnapshot, [](const std::string& path) { engine::removeStaleTemporaries(path); }},
};

void PrintTo(const FileKind& kind, std::ostream* os) { *os << kind.name; }

class CrashSafety : public testing::TestWithParam<FileKind> {};

TEST_P(CrashSafety, AKillAtAnySystemCallLeavesOneWholeVersionAndAFreshStartCleansUp) {
    const FileKind& kind = GetParam();
    if (const std::string why = whyTracingIsUnavailable(); !why.empty()) {
        GTEST_SKIP() << "ptrace is not available here (" << why << "): the kill points cannot be placed at exact "
                     << "system calls";
    }
    const auto child = [&](const std::string& path) {
        return [&kind, path](int fd) {
            for (int version = 1; version <= kVersions; ++version) {
                kind.write(path, version);
                report(fd, version);
            }
        };
    };

    // A run to the end counts the stops the whole work takes.
    int totalStops = 0;
    {
        servicetest::ScratchDirectory folder;
        const std::string path = folder.path() + "/" + kind.fileName;
        kind.write(path, 0);
        const KilledRun whole = runAndKill(1 << 30, child(path));
        ASSERT_TRUE(whole.finished);
        ASSERT_EQ(whole.lastReported, kVersions);
        ASSERT_EQ(kind.readVersion(path), kVersions);
        totalStops = whole.stops;
    }
    ASSERT_GT(totalStops, kVersions * 4) << "each write takes several system calls";

    int killsWithLeftovers = 0;
    int lastVersion = 0;
    for (int point = 0; point < kKillPoints; ++point) {
        const int killAt = static_cast<int>(static_cast<long long>(totalStops) * point / kKillPoints);
        servicetest::ScratchDirectory folder;
        const std::string path = folder.path() + "/" + kind.fileName;
        kind.write(path, 0);
        const KilledRun run = runAndKill(killAt, child(path));
        SCOPED_TRACE("killed at stop " + std::to_string(killAt) + " of " + std::to_string(totalStops));
        // A run may need a few system calls fewer than the first (the allocator had room):
        // one that ended before its kill point has written everything.
        if (run.finished) {
            EXPECT_EQ(run.lastReported, kVersions);
        }

        const int version = kind.readVersion(path);
        ASSERT_NE(version, -1) << "not one whole version";
        // The last reported version is on disk, or the next one whose rename had just happened.
        EXPECT_TRUE(version == run.lastReported || version == run.lastReported + 1)
            << "file holds " << version << ", the child last reported " << run.lastReported;
        lastVersion = version;

        if (!temporariesIn(folder.path()).empty()) ++killsWithLeftovers;
        kind.freshStart(path);
        EXPECT_TRUE(temporariesIn(folder.path()).empty()) << "a fresh start removes the killed write's temporaries";
        EXPECT_EQ(kind.readVersion(path), version) << "and keeps the file";
    }
    EXPECT_GT(killsWithLeftovers, 0) << "some kills must land while a temporary exists, or the cleanup is untested";
    EXPECT_GE(lastVersion, kVersions - 1) << "the last kill points lie near the end of the work";
}

INSTANTIATE_TEST_SUITE_P(Files, CrashSafety, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<FileKind>& info) { return std::string(info.param.name); });

}  // namespace
