// SessionKeeper: a front end's recording of the session, kept where the player
// asked for it
// (--record FILE, at the end of the run) and kept for a bug report when the run
// goes wrong: on a fatal signal (written from the signal handler with
// async-signal-safe calls, then the signal goes on to the handler that was
// there before) or when a check breaks (keepForReport), as last-session.script
// in the state folder. The file is bounded by the recorder's buffer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/common/session_recorder.h"

namespace platform {

inline constexpr const char* kKeptSessionFile = "last-session.script";

/// The state folder's last-session.script; empty when there is no state folder.
std::string defaultKeptSessionPath();

class SessionKeeper {
public:
    /// `recordPath` empty: nothing written at the end. `keptPath` empty: nothing
    /// kept on a crash.
    SessionKeeper(std::unique_ptr<SessionRecorder> recorder, std::string recordPath, std::string keptPath);
    /// Stops listening for fatal signals.
    ~SessionKeeper();
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    SessionRecorder& recorder() { return *recorder_; }
    /// Ends the recording and writes it to the record path. False, with `error`
    /// saying why, when it cannot be written.
    bool finish(std::string* error);
    /// Writes the recording so far, then `note` as a comment, to the kept path (a
    /// check broke).
    bool keepForReport(std::string_view note, std::string* error);
    const std::string& keptPath() const { return keptPath_; }

private:
    std::unique_ptr<SessionRecorder> recorder_;
    std::string recordPath_;
    std::string keptPath_;
};

}  // namespace platform
