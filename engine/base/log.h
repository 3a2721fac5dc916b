// The engine's log: printf-style lines with a tag and a level. Lines go to a sink (stderr as
// "D/tag: text" by default) and to a ring of recent lines that dumps and tests read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Verbose, Debug, Info, Warn, Error };

/// One line as it was logged.
struct LogLine {
    LogLevel level = LogLevel::Debug;
    std::string tag;
    std::string text;
};

/// Writes one formatted line. Never throws; over-long lines are truncated.
void log(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

/// Shorthand for a debug line.
void logDebug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

/// The letter of a level as the desktop log prints it: V, D, I, W, E.
char logLevelLetter(LogLevel level);

/// Where lines go besides the ring. Null silences output (the ring still records).
using LogSink = std::function<void(const LogLine&)>;
void setLogSink(LogSink sink);
/// The default sink: "D/tag: text" on stderr.
void stderrLogSink(const LogLine& line);

/// The most recent lines, oldest first (at most `kRecentLogLines`).
inline constexpr std::size_t kRecentLogLines = 200;
std::vector<LogLine> recentLogLines();
void clearRecentLogLines();

/// Records every line logged while it lives; for tests. Captures nest. Lines may arrive from any
/// thread; the readers copy under the log's lock.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines so far, oldest first.
    std::vector<LogLine> lines() const;
    /// The texts of lines with this tag, in order.
    std::vector<std::string> textsWithTag(const std::string& tag) const;
    /// How many lines contain `fragment` in their text.
    std::size_t count(const std::string& fragment) const;

private:
    friend void deliverToCaptures(const LogLine& line);
    std::vector<LogLine> lines_;
};

}  // namespace engine
