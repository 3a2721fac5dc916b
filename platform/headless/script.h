// The headless script language: one command per line, '#' starts a comment, coordinates in view
// space (origin top-left, y down). The whole file is read and checked before anything runs.
// A recorded session is a script too: its `session` line names the window and random seed it was
// played with, `checkpoint` lines hold the game's state hash at their frame, and `end` the last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptCommand {
    enum class Kind {
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Drag,
        Wait,
        Frames,
        Dump,
        Shot,
        Background,
        Foreground,
        Session,
        Checkpoint,
        End
    };
    Kind kind = Kind::Frames;
    /// Line number in the script file (1-based), for messages about running it.
    int line = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int touchId = 0;
    /// Frames to run: wait (round(seconds * 60)), frames, drag (moves); the frame of a checkpoint
    /// or end.
    long long frames = 0;
    /// The recorded window of a session line.
    int width = 0, height = 0;
    /// The random seed of a session line.
    unsigned long long seed = 0;
    /// The state hash of a checkpoint or end line.
    std::uint64_t hash = 0;
    /// Output file of dump and shot.
    std::string path;
};

struct Script {
    std::string fileName;
    std::vector<ScriptCommand> commands;
    /// The session line of a recording (its first command); null for a written script.
    const ScriptCommand* session() const {
        return !commands.empty() && commands.front().kind == ScriptCommand::Kind::Session ? &commands.front() : nullptr;
    }
};

/// Frames per second of the virtual clock.
inline constexpr int kScriptFramesPerSecond = 60;

/// A longer script file is refused without being read: 4 MiB is some 500,000 command lines, far
/// beyond any play-through, and keeps the parsed commands within a few tens of megabytes.
inline constexpr std::size_t kMaxScriptFileBytes = 4u << 20;

/// Parses script text. On a bad line: empty, with `error` = "FILE:LINE: what was expected".
std::optional<Script> parseScript(std::string_view text, const std::string& fileName, std::string& error);
/// Reads and parses a script file; a missing or unreadable file is an error too.
std::optional<Script> loadScript(const std::string& path, std::string& error);

}  // namespace platform
