// RunLog: the game's log of one run as a file in the player's state folder
// ($XDG_STATE_HOME/glowparlour, by default ~/.local/state/glowparlour), beside stderr. Opening it
// keeps the run before as game.log.1 (the one before that goes); a run's file stops at a size
// limit with a line saying so, so a long session cannot fill the disk.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/log.h"

namespace platform {

inline constexpr const char* kRunLogFile = "game.log";
inline constexpr const char* kPreviousRunLogFile = "game.log.1";
/// Largest log of one run, in bytes (hours of play at the game's rate of lines).
inline constexpr std::size_t kMaxRunLogBytes = 1024 * 1024;

/// $XDG_STATE_HOME/glowparlour when XDG_STATE_HOME is an absolute path, else
/// $HOME/.local/state/glowparlour (the password database's home when HOME is unset); empty when
/// there is no home at all.
std::string defaultLogDirectory();

class RunLog {
public:
    /// Makes `directory` when missing, moves its game.log to game.log.1 and starts a new game.log.
    /// Null, with `error` saying why, when the folder cannot be made or the file cannot be written,
    /// or when something other than a regular file stands where game.log goes.
    static std::unique_ptr<RunLog> open(const std::string& directory, std::size_t maxBytes = kMaxRunLogBytes,
                                        std::string* error = nullptr);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    /// Appends "L/tag: text" and flushes it, so a crash keeps every line before it. Once the next
    /// line would pass the limit, one last line says the log stops there and the rest is dropped.
    /// Safe from any thread.
    void write(const engine::LogLine& line);
    const std::string& path() const { return path_; }

private:
    RunLog(std::FILE* file, std::string path, std::size_t maxBytes)
        : file_(file), path_(std::move(path)), maxBytes_(maxBytes) {}

    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::size_t maxBytes_;
    std::size_t written_ = 0;
    bool stopped_ = false;
};

/// Sends every log line to stderr, as before, and to `log` (not owned; it must outlive the sink,
/// so put the stderr sink back before it goes).
void teeLogInto(RunLog& log);

}  // namespace platform
