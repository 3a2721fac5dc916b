// Parser of the headless script language. Each command's expected form is spelled out once, in
// the table below, and quoted back to the writer of a bad line.
#include "platform/headless/script.h"

#include <charconv>
#include <cmath>

#include "engine/base/atomic_file.h"
#include "platform/common/app_options.h"
#include "platform/common/echoed_text.h"

namespace platform {

namespace {

using Kind = ScriptCommand::Kind;

// Turns script text into a list of commands and gives up at the first bad line. The text is cut
// into lines, comments and outer blanks are removed, and each remaining line is matched by its
// first word against a table; the case for that command then checks the arguments and fills in the
// command. Reasons travel back as strings, where an empty one means success, and the caller puts
// the file name and line number in front. Loading from disk only adds the reading of the file
// before the same parse.
struct CommandForm {
    const char* name;
    Kind kind;
    const char* usage;
};

// A new command needs a row here, a case in parseCommand and its name in the unknown-command
// message, which lists the names by hand.
constexpr CommandForm kForms[] = {
    {"down", Kind::Down, "down X Y [ID]"},
    {"move", Kind::Move, "move X Y [ID]"},
    {"up", Kind::Up, "up X Y [ID]"},
    {"cancel", Kind::Cancel, "cancel X Y [ID]"},
    {"tap", Kind::Tap, "tap X Y"},
    {"drag", Kind::Drag, "drag X1 Y1 X2 Y2 SECONDS"},
    {"wait", Kind::Wait, "wait SECONDS"},
    {"frames", Kind::Frames, "frames N"},
    {"dump", Kind::Dump, "dump FILE"},
    {"shot", Kind::Shot, "shot FILE"},
    {"background", Kind::Background, "background"},
    {"foreground", Kind::Foreground, "foreground"},
    {"session", Kind::Session, "session WxH SEED"},
    {"checkpoint", Kind::Checkpoint, "checkpoint FRAME HASH"},
    {"end", Kind::End, "end FRAME HASH"},
};

/// Longest run of frames one line may ask for (an hour of game time).
constexpr long long kMaxFrames = 60LL * 60 * kScriptFramesPerSecond;

// The words are views into the line, so they stay valid only as long as the script text does. Runs
// of blanks count as one separator: "tap  10 20" gives three words.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of the line leave nothing between start and i, and no empty word is
        // added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The carriage return is removed at the end only, which lets files with Windows line endings parse
// like others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole word must be used up, so "12px" fails although it starts with a number. from_chars
// also reads "inf" and "nan", which is why the finite check is needed.
bool parseFloat(std::string_view word, float& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseDouble(std::string_view word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Whole numbers only: "3.5" stops at the point and fails, and a value too large for long long
// fails through the error code. Negative numbers pass, so callers check the range.
bool parseCount(std::string_view word, long long& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Exactly 16 digits, leading zeros included, which is a full 64-bit value. A "0x" prefix is
// refused, because from_chars stops at the x.
bool parseHash(std::string_view word, std::uint64_t& out) {
    if (word.size() != 16) return false;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out, 16);
    return ec == std::errc() && ptr == end;
}

// Rounds to the nearest frame. Callers test withinMaxFrames first, so the product always fits.
long long framesFor(double seconds) { return std::llround(seconds * kScriptFramesPerSecond); }

/// True when `seconds` rounds to at most kMaxFrames frames. Checked on the double itself: llround
/// of a product beyond the range of long long is undefined and came back as a small number.
bool withinMaxFrames(double seconds) {
    // The half matches the rounding: a product of kMaxFrames + 0.4 rounds down to the limit and
    // passes, while kMaxFrames + 0.5 would round up past it and is refused.
    return seconds * kScriptFramesPerSecond < static_cast<double>(kMaxFrames) + 0.5;
}

/// Parses one command line (comment and blanks removed). Returns the reason when it is bad.
std::string parseCommand(std::string_view line, ScriptCommand& cmd) {
    // The line must hold at least one word, since words[0] is read without a test. parseScript
    // ensures this by skipping lines that are empty after trimming.
    const auto words = splitWords(line);
    const CommandForm* form = nullptr;
    for (const CommandForm& f : kForms) {
        if (words[0] == f.name) form = &f;
    }
    if (!form) {
        return "unknown command " + echoedText(words[0]) +
               " (expected down, move, up, cancel, tap, drag, wait, frames, dump, shot, background, foreground, "
                 "session, checkpoint or end)";
    }
    cmd.kind = form->kind;
    const std::size_t args = words.size() - 1;
    const std::string expected = std::string("expected '") + form->usage + "'";
    // Reads consecutive numbers starting at the word after the command name, one for each pointer
    // given. It stops at the first bad word, with the earlier values already stored; that does no
    // harm, as a failed command is dropped.
    auto numbersAt = [&](std::size_t count, std::initializer_list<float*> outs) {
        std::size_t k = 1;
        for (float* out : outs) {
            if (k > count || !parseFloat(words[k], *out)) return false;
            ++k;
        }
        return true;
    };

    switch (form->kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel: {
            if (args != 2 && args != 3) return expected + ", got " + std::to_string(args) + " argument(s)";
            if (!numbersAt(args, {&cmd.x1, &cmd.y1})) return expected + ": X and Y must be numbers";
            if (args == 3) {
                long long id = 0;
                if (!parseCount(words[3], id) || id < 0 || id > 1000) {
                    return expected + ": ID must be a whole number from 0 to 1000, got " + echoedText(words[3]);
                }
                // Without a third argument touchId keeps the value a new ScriptCommand starts
                // with.
                cmd.touchId = static_cast<int>(id);
            }
            return {};
        }
        case Kind::Tap:
            if (args != 2) return expected + ", got " + std::to_string(args) + " argument(s)";
            if (!numbersAt(args, {&cmd.x1, &cmd.y1})) return expected + ": X and Y must be numbers";
            return {};
        case Kind::Drag: {
            if (args != 5) return expected + ", got " + std::to_string(args) + " argument(s)";
            if (!numbersAt(args, {&cmd.x1, &cmd.y1, &cmd.x2, &cmd.y2})) return expected + ": the points must be numbers";
            double seconds = 0;
            if (!parseDouble(words[5], seconds) || seconds <= 0 || !withinMaxFrames(seconds)) {
                return expected + ": SECONDS must be a number above 0 and at most 3600, got " + echoedText(words[5]);
            }
            // A very short drag can round to no frames at all, so it is raised to one. At 60
            // frames a second, 0.001 seconds is 0.06 frames, which rounds to 0 and becomes 1.
            cmd.frames = std::max(1LL, framesFor(seconds));
            return {};
        }
        case Kind::Wait: {
            double seconds = 0;
            // The argument count is tested first, because words[1] exists only if it is right.
            // Zero seconds is allowed here, unlike in a drag.
            if (args != 1 || !parseDouble(words[1], seconds) || seconds < 0 || !withinMaxFrames(seconds)) {
                return expected + " with SECONDS a number from 0 to 3600";
            }
            cmd.frames = framesFor(seconds);
            return {};
        }
        case Kind::Frames: {
            long long n = 0;
            if (args != 1 || !parseCount(words[1], n) || n < 0 || n > kMaxFrames) {
                return expected + " with N a whole number from 0 to " + std::to_string(kMaxFrames);
            }
            cmd.frames = n;
            return {};
        }
        case Kind::Dump:
        case Kind::Shot: {
            // The file is the rest of the line, so names with spaces work.
            std::string_view rest = trim(line.substr(line.find(words[0]) + words[0].size()));
            // A bare "dump" or "shot" leaves nothing after the command word and ends here.
            if (rest.empty()) return expected + ": the output file is missing";
            cmd.path = std::string(rest);
            return {};
        }
        case Kind::Background:
        case Kind::Foreground:
            if (args != 0) return expected + " with nothing after it";
            return {};
        case Kind::Session: {
            long long seed = 0;
            // The size is parsed only when both arguments are present. Otherwise it stays empty,
            // and the test below stops before it reads words[2].
            const auto size = args == 2 ? parseWindowSize(words[1]) : std::nullopt;
            if (!size || !parseCount(words[2], seed) || seed < 0 || seed > 0xffffffffLL) {
                return expected + " with W and H whole numbers from 1 to " + std::to_string(kMaxWindowSide) +
                       " and SEED a whole number from 0 to 4294967295";
            }
            cmd.width = size->first;
            cmd.height = size->second;
            cmd.seed = static_cast<unsigned long long>(seed);
            return {};
        }
        case Kind::Checkpoint:
        case Kind::End: {
            long long frame = 0;
            // The hash goes straight into the command, the frame through a local first. Here the
            // frames field holds a position in the run, not a duration, so kMaxFrames does not
            // apply.
            if (args != 2 || !parseCount(words[1], frame) || frame < 0 || !parseHash(words[2], cmd.hash)) {
                return expected + " with FRAME a whole number and HASH 16 hexadecimal digits";
            }
            cmd.frames = frame;
            return {};
        }
    }
    // Each kind in the table has a case that returns, so this is reached only if a row is added
    // without one.
    return expected;
}

}  // namespace

// Returns either the whole script or nothing, never the part before a bad line. Text with only
// comments and blank lines gives a script without commands, which is not an error; error is
// written only on failure.
std::optional<Script> parseScript(std::string_view text, const std::string& fileName, std::string& error) {
    Script script;
    script.fileName = fileName;
    int lineNumber = 0;
    std::size_t pos = 0;
    // Position equal to the size is still a line, the empty one after a final newline or in empty
    // text. The step past eol then ends the loop.
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        // Comments are cut before the command is looked at, so no argument, not even a file name,
        // can contain '#'.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptCommand cmd;
        cmd.line = lineNumber;
        if (std::string why = parseCommand(line, cmd); !why.empty()) {
            error = printableText(fileName) + ":" + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        }
        // Comments and blank lines may precede a session line, as they add no command. A second
        // session line is refused by the same test, because the first is already in the list.
        if (cmd.kind == Kind::Session && !script.commands.empty()) {
            error = fileName + ":" + std::to_string(lineNumber) +
                    ": a 'session' line must come before every other command (it says how the recording was made)";
            return std::nullopt;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

// Files above kMaxScriptFileBytes are refused by the read. The path also serves as the script's
// file name, so parse errors point to the file as the caller named it.
std::optional<Script> loadScript(const std::string& path, std::string& error) {
    std::string text;
    std::string why;
    if (!engine::readWholeFile(path, text, &why, kMaxScriptFileBytes)) {
        error = "cannot read script file " + echoedText(path) + ": " + echoedReason(why);
        return std::nullopt;
    }
    return parseScript(text, path, error);
}

}  // namespace platform
