// The engine log: formats a line, keeps the last lines in a ring, hands it to live captures and
// to the sink. One mutex guards it all, since the host bridge may log from another thread.
#include "engine/base/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/base/process_reset.h"

namespace engine {

// Declared as the captures' friend in the header; called with the log mutex held.
void deliverToCaptures(const LogLine& line);

namespace {

/// Longer lines are cut here; the log is for diagnostics, not for data.
constexpr std::size_t kMaxLineLength = 4096;

struct LogState {
    std::mutex mutex;
    LogSink sink = stderrLogSink;
    std::deque<LogLine> recent;
    std::vector<LogCapture*> captures;
};

LogState& state() {
    // Never destroyed: nodes and services may still log while static objects go away.
    static LogState* s = new LogState();
    return *s;
}

// Live captures are left alone: they end with their owners.
[[maybe_unused]] const bool kResetRegistered = registerProcessReset("log", ResetStage::Log, [] {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = stderrLogSink;
    s.recent.clear();
});

void logV(LogLevel level, const char* tag, const char* fmt, va_list args) {
    char buffer[kMaxLineLength];
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt ? fmt : "", args);
    LogLine line;
    line.level = level;
    line.tag = tag ? tag : "";
    line.text = n < 0 ? std::string() : std::string(buffer);

    LogSink sink;
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.recent.push_back(line);
        while (s.recent.size() > kRecentLogLines) s.recent.pop_front();
        deliverToCaptures(line);
        sink = s.sink;
    }
    // Outside the lock, so that a sink that logs cannot deadlock.
    if (sink) sink(line);
}

}  // namespace

void deliverToCaptures(const LogLine& line) {
    for (LogCapture* capture : state().captures) capture->lines_.push_back(line);
}

void log(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logV(level, tag, fmt, args);
    va_end(args);
}

void logDebug(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logV(LogLevel::Debug, tag, fmt, args);
    va_end(args);
}

char logLevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Verbose: return 'V';
        case LogLevel::Debug: return 'D';
        case LogLevel::Info: return 'I';
        case LogLevel::Warn: return 'W';
        case LogLevel::Error: return 'E';
    }
    return 'D';
}

void setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

void stderrLogSink(const LogLine& line) {
    std::fprintf(stderr, "%c/%s: %s\n", logLevelLetter(line.level), line.tag.c_str(), line.text.c_str());
}

std::vector<LogLine> recentLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return {s.recent.begin(), s.recent.end()};
}

void clearRecentLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recent.clear();
}

LogCapture::LogCapture() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<LogLine> LogCapture::lines() const {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return lines_;
}

std::vector<std::string> LogCapture::textsWithTag(const std::string& tag) const {
    std::vector<std::string> texts;
    for (const LogLine& line : lines()) {
        if (line.tag == tag) texts.push_back(line.text);
    }
    return texts;
}

std::size_t LogCapture::count(const std::string& fragment) const {
    const std::vector<LogLine> all = lines();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace engine
