// The run's log file: rotation by rename, a plain append with a flush per line, a size limit.
#include "platform/common/run_log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/paths.h"

namespace platform {

namespace {

constexpr const char* kAppFolder = "glowparlour";

std::string formatLine(const engine::LogLine& line) {
    return std::string(1, engine::logLevelLetter(line.level)) + "/" + line.tag + ": " + line.text + "\n";
}

/// Whether something that is not a regular file (a folder, a link, a pipe) is at `path`.
bool somethingElseAt(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

std::string defaultLogDirectory() {
    // XDG asks that a relative XDG_STATE_HOME be ignored.
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/') return engine::joinPath(xdg, kAppFolder);
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return engine::joinPath(engine::joinPath(home, ".local/state"), kAppFolder);
}

std::unique_ptr<RunLog> RunLog::open(const std::string& directory, std::size_t maxBytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<RunLog> {
        if (error) *error = why;
        return nullptr;
    };
    if (directory.empty()) return fail("no folder for the log (neither XDG_STATE_HOME nor HOME is set)");
    if (!engine::makeDirectories(directory)) return fail("cannot make the folder " + directory);
    const std::string path = engine::joinPath(directory, kRunLogFile);
    const std::string previous = engine::joinPath(directory, kPreviousRunLogFile);
    // A link or a folder in the log's place is left alone rather than written through or over.
    if (somethingElseAt(path)) return fail(path + " is not a regular file");
    if (somethingElseAt(previous)) return fail(previous + " is not a regular file");
    if (::rename(path.c_str(), previous.c_str()) != 0 && errno != ENOENT) {
        return fail("cannot keep the last run's log as " + previous + ": " + std::strerror(errno));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write " + path + ": " + std::strerror(errno));
    std::FILE* file = ::fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        return fail("cannot write " + path + ": " + std::strerror(errno));
    }
    return std::unique_ptr<RunLog>(new RunLog(file, path, maxBytes));
}

RunLog::~RunLog() {
    if (file_) std::fclose(file_);
}

void RunLog::write(const engine::LogLine& line) {
    const std::string text = formatLine(line);
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return;
    if (written_ + text.size() > maxBytes_) {
        stopped_ = true;
        std::fprintf(file_, "W/log: the log stops here: it reached its limit of %zu bytes (the rest went to stderr only)\n",
                     maxBytes_);
        std::fflush(file_);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
    written_ += text.size();
}

void teeLogInto(RunLog& log) {
    engine::setLogSink([&log](const engine::LogLine& line) {
        engine::stderrLogSink(line);
        log.write(line);
    });
}

}  // namespace platform
