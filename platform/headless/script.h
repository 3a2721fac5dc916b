// The headless script language: one command per line, '#' starts a comment, coordinates in view
// space (origin top-left, y down). The whole file is read and checked before anything runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptCommand {
    enum class Kind { Down, Move, Up, Tap, Drag, Wait, Frames, Dump, Shot, Background, Foreground };
    Kind kind = Kind::Frames;
    /// Line number in the script file (1-based), for messages about running it.
    int line = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int touchId = 0;
    /// Frames to run: wait (round(seconds * 60)), frames, drag (moves).
    long long frames = 0;
    /// Output file of dump and shot.
    std::string path;
};

struct Script {
    std::string fileName;
    std::vector<ScriptCommand> commands;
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
