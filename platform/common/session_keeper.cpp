/*
 * Saves a recorded session by three routes: at the normal end, on request with a note, and from a
 * handler for fatal signals. The first two build on the recorder's text and write it atomically;
 * the handler writes straight to a file descriptor, using a path and recorder pointer left in
 * globals beforehand. Those globals are shared by the whole process, so one keeper at a time can
 * hold the handlers, and its recorder must stay alive until they are removed.
 */
#include "platform/common/session_keeper.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "engine/base/atomic_file.h"
#include "engine/base/paths.h"
#include "platform/common/run_log.h"

namespace platform {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// What the signal handler reads: set before the handlers go in, cleared after
// they come out.
const SessionRecorder* gRecorder = nullptr;
char gKeptPath[4096];
struct sigaction gPrevious[kSignalCount];
volatile sig_atomic_t gInstalled = 0;

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

/// "frames N" with async-signal-safe calls only.
void writePendingFrames(int fd, long long frames) {
    // The line is built backwards from the end of the buffer. For 120, the newline goes to index
    // 31, the digits to 28..30 and the word to 21..27, so 11 bytes are written. Stopping at index
    // 7 leaves room for the seven bytes of the word.
    if (frames <= 0) return;
    char line[32];
    int i = sizeof line;
    line[--i] = '\n';
    do {
        line[--i] = static_cast<char>('0' + frames % 10);
        frames /= 10;
    } while (frames > 0 && i > 7);
    constexpr char kWord[] = "frames ";
    i -= sizeof kWord - 1;
    std::memcpy(line + i, kWord, sizeof kWord - 1);
    writeAll(fd, line + i, sizeof line - static_cast<std::size_t>(i));
}

void onFatalSignal(int signal) {
    if (gRecorder) {
        const int fd = open(gKeptPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::size_t length = 0;
            const char* text = gRecorder->keptText(length);
            writeAll(fd, text, length);
            writePendingFrames(fd, gRecorder->pendingFrames());
            constexpr char kNote[] = "# the game crashed here (fatal signal)\n";
            writeAll(fd, kNote, sizeof kNote - 1);
            close(fd);
        }
    }
    // Whoever handled the signal before (a sanitizer, the monkey's report, the
    // default) goes on.
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        // The earlier action must be back before the raise below, or this handler would be entered
        // again.
        if (kFatalSignals[i] == signal) sigaction(signal, &gPrevious[i], nullptr);
    }
    raise(signal);
}

void installHandlers(const SessionRecorder* recorder, const std::string& path) {
    // A path that does not fit with its terminator, or a second keeper while one is installed,
    // gets no crash handling; the constructor still succeeds.
    if (path.empty() || path.size() >= sizeof gKeptPath || gInstalled) return;
    std::memcpy(gKeptPath, path.c_str(), path.size() + 1);
    gRecorder = recorder;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // Leaves the signal unblocked while its handler runs, so the raise there reaches the restored
    // action at once instead of waiting for the handler to return.
    action.sa_flags = SA_NODEFER;
    for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &action, &gPrevious[i]);
    gInstalled = 1;
}

void removeHandlers() {
    if (!gInstalled) return;
    for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
    gInstalled = 0;
    gRecorder = nullptr;
}

bool makeFolderFor(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 || engine::makeDirectories(path.substr(0, slash));
}

}  // namespace

std::string defaultKeptSessionPath() {
    const std::string folder = defaultLogDirectory();
    return folder.empty() ? std::string() : engine::joinPath(folder, kKeptSessionFile);
}

SessionKeeper::SessionKeeper(std::unique_ptr<SessionRecorder> recorder, std::string recordPath, std::string keptPath)
    : recorder_(std::move(recorder)), recordPath_(std::move(recordPath)), keptPath_(std::move(keptPath)) {
    // The folder is made now: a crash handler cannot make one.
    if (!keptPath_.empty() && makeFolderFor(keptPath_)) installHandlers(recorder_.get(), keptPath_);
}

SessionKeeper::~SessionKeeper() {
    // A keeper whose handlers were never installed must not remove another's. This runs before the
    // members are destroyed, so the handler cannot meet a freed recorder.
    if (gRecorder == recorder_.get()) removeHandlers();
}

bool SessionKeeper::finish(std::string* error) {
    recorder_->finish();
    if (recordPath_.empty()) return true;
    if (!makeFolderFor(recordPath_)) {
        if (error) *error = "cannot make its folder";
        return false;
    }
    return engine::writeFileAtomically(recordPath_, recorder_->text(), error);
}

bool SessionKeeper::keepForReport(std::string_view note, std::string* error) {
    if (keptPath_.empty()) {
        if (error) *error = "there is no state folder to keep it in";
        return false;
    }
    if (!makeFolderFor(keptPath_)) {
        if (error) *error = "cannot make its folder";
        return false;
    }
    // Works on a copy and does not finish the recorder. Frames still pending are not yet in its
    // text, so they are added as a line of their own.
    std::string text(recorder_->text());
    if (const long long frames = recorder_->pendingFrames(); frames > 0)
        text += "frames " + std::to_string(frames) + "\n";
    text += "# ";
    text += note;
    text += "\n";
    return engine::writeFileAtomically(keptPath_, text, error);
}

}  // namespace platform
