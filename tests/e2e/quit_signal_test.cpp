// SIGTERM and SIGINT end the desktop game even when its frame loop is stuck: a running loop quits
// cleanly (status 0) at its next frame; a loop stuck in a blocking call (the --stall-after hook
// opens a named pipe that has no writer) is ended by the watchdog after its grace period, or at
// once by a second signal, with status 128 + the signal and a line saying which.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_process.h"

extern char** environ;

namespace {

struct Case {
    const char* name;
    bool stalled;
    std::vector<int> signals;
    int exitCode;
    const char* says;  // on stderr after the signals ("" for nothing in particular)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class QuitSignalTest : public testing::TestWithParam<Case> {};

/// Reads `fd` until `marker` has been seen (true) or the stream ends (false); what was read is
/// appended to `text`.
bool readUntil(int fd, const std::string& marker, std::string& text) {
    char buffer[4096];
    while (text.find(marker) == std::string::npos) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

TEST_P(QuitSignalTest, endsTheGame) {
    const Case& c = GetParam();
    const std::string folder = e2e::freshTestFolder();
    const std::string pipePath = folder + "/stuck";
    ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);

    std::vector<std::string> args = {GLOWPARLOUR_EXE, "--device", "ipad", "--assets", GLOW_ASSETS_DIR, "--data-dir",
                                     folder + "/data"};
    if (c.stalled) args.insert(args.end(), {"--stall-after", "3", pipePath});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                           "GLOWPARLOUR_NO_EXTERNAL=1"};
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    int errFds[2];
    ASSERT_EQ(::pipe(errFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errFds[0]);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, GLOWPARLOUR_EXE, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errFds[1]);

    // Should the game never end, the guard kills it so that this test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool guardKilled = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            guardKilled = true;
            ::kill(pid, SIGKILL);
        }
    });

    std::string err;
    // The window's log line comes once the handlers are in; a stalled loop says so itself.
    const bool ready = readUntil(errFds[0], c.stalled ? "frame loop stalled" : "D/desktop: window", err);
    EXPECT_TRUE(ready) << err;
    if (ready) {
        for (std::size_t i = 0; i < c.signals.size(); ++i) {
            ::kill(pid, c.signals[i]);
            // Two signals sent at once may arrive as one: the next goes once the first was seen.
            if (i + 1 < c.signals.size()) {
                EXPECT_TRUE(readUntil(errFds[0], "quit signal received", err)) << err;
            }
        }
    }
    readUntil(errFds[0], "\x01never\x01", err);  // to the end of the stream
    ::close(errFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_one();
    guard.join();

    ASSERT_FALSE(guardKilled) << "the game did not end after the signals:\n" << err;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, QuitSignalTest,
    testing::Values(Case{"termQuitsARunningLoop", false, {SIGTERM}, 0, ""},
                    Case{"intQuitsARunningLoop", false, {SIGINT}, 0, ""},
                    Case{"theWatchdogEndsAStuckLoop", true, {SIGTERM}, 128 + SIGTERM, "did not stop within 3 s"},
                    Case{"aSecondSignalEndsAStuckLoopAtOnce", true, {SIGTERM, SIGINT}, 128 + SIGINT,
                         "a second quit signal"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
