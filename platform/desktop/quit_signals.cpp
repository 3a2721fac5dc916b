// The quit signals' handler does only what is safe in a handler: it counts, and on the first
// signal wakes the watchdog through a pipe; on the second it ends the process itself. The watchdog
// waits out the grace period on a poll of that pipe and then ends the process with the status a
// shell expects of a signalled program (128 + the signal).
#include "platform/desktop/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform {

namespace {

std::atomic<int> signalsSeen{0};
std::atomic<int> firstSignal{0};
int wakeFds[2] = {-1, -1};

void say(const char* text) {
    [[maybe_unused]] const auto ignored = ::write(STDERR_FILENO, text, std::strlen(text));
}

void onQuitSignal(int signal) {
    const int saved = errno;
    if (signalsSeen.fetch_add(1) >= 1) {
        say("glowparlour: a second quit signal: ending now\n");
        ::_exit(128 + signal);
    }
    firstSignal.store(signal);
    say("glowparlour: quit signal received; a second one ends the game at once\n");
    const char wake = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeFds[1], &wake, 1);
    errno = saved;
}

void watch() {
    char wake = 0;
    while (::read(wakeFds[0], &wake, 1) < 0 && errno == EINTR) {
    }
    // The loop had its chance; a process that is not stuck has exited before the sleep is over.
    std::this_thread::sleep_for(std::chrono::seconds(kQuitGraceSeconds));
    char text[128];
    std::snprintf(text, sizeof text, "glowparlour: the game did not stop within %d s of the quit signal: ending it\n",
                  kQuitGraceSeconds);
    say(text);
    ::_exit(128 + firstSignal.load());
}

}  // namespace

void installQuitSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    if (::pipe2(wakeFds, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "glowparlour: no quit watchdog: %s\n", std::strerror(errno));
        return;
    }
    std::thread(watch).detach();
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // A restarted call stays stuck as it was; the watchdog is what ends a stuck loop.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool quitSignalled() { return signalsSeen.load() > 0; }

}  // namespace platform
