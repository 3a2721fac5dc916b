// SettingsStore: a small text file of "key=true|false" lines under a header line, replaced
// atomically at each flush. Keys are stored escaped so any key (spaces, '=', newlines) round-trips.
#include "engine/services/settings_store.h"

#include <cerrno>
#include <sys/stat.h>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// Keeps boolean settings in a sorted map and turns them to and from text. The constructor loads
// the file once; after that, lookups and changes touch only the map until flush writes all of it
// out. escapeKey and parseLine must stay exact inverses, since a key written by one is read back
// by the other. Loading takes the file whole or not at all.
constexpr const char* kTag = "SettingsStore";
constexpr const char* kHeader = "glowparlour-settings 1";

/// Backslash escapes for the three characters a line cannot hold as they are.
std::string escapeKey(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '=': out += "\\="; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

/// Splits "escaped-key=value" at the first unescaped '='; false when the line is malformed.
bool parseLine(const std::string& line, std::string& key, bool& value) {
    key.clear();
    std::size_t i = 0;
    // For a\=b=true the backslash carries the first '=' into the key, the loop stops at the
    // second, and the value text is "true".
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '=') break;
        if (c != '\\') {
            key += c;
            continue;
        }
        // Steps onto the escaped character, which the loop's own increment then passes; a
        // backslash ending the line has nothing to escape.
        if (++i == line.size()) return false;
        switch (line[i]) {
            case '\\': key += '\\'; break;
            case '=': key += '='; break;
            case 'n': key += '\n'; break;
            case 'r': key += '\r'; break;
            default: return false;
        }
    }
    if (i == line.size()) return false;
    // The match is exact, so even a trailing space makes the line malformed.
    const std::string text = line.substr(i + 1);
    if (text == "true") {
        value = true;
    } else if (text == "false") {
        value = false;
    } else {
        return false;
    }
    return true;
}

}  // namespace

SettingsStore::SettingsStore(std::string filePath) : path_(std::move(filePath)) {
    // Flushes of an earlier run that was killed mid-write leave their temporaries behind.
    removeStaleTemporaries(path_);
    load();
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
    const auto it = values_.find(key);
    // The default is only returned, not stored, so a lookup adds nothing to the next flush.
    return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::setBool(const std::string& key, bool value) { values_[key] = value; }

std::string SettingsStore::serialize() const {
    std::string out = kHeader;
    out += '\n';
    for (const auto& [key, value] : values_) {
        out += escapeKey(key);
        out += value ? "=true\n" : "=false\n";
    }
    return out;
}

bool SettingsStore::flush() {
    std::string error;
    // A failed flush leaves the map as it was, so a later call can try again with the same values.
    lastFlushFailed_ = !writeFileAtomically(path_, serialize(), &error);
    if (!lastFlushFailed_) return true;
    log(LogLevel::Warn, kTag, "cannot save settings to %s: %s", path_.c_str(), error.c_str());
    return false;
}

void SettingsStore::load() {
    values_.clear();
    struct stat st {};
    // Only a missing file is passed over silently; other stat errors go on to the read, which logs
    // if it fails.
    if (::stat(path_.c_str(), &st) != 0 && errno == ENOENT) return;  // first run: nothing saved yet

    std::string data;
    std::string why;
    if (!readWholeFile(path_, data, &why, kMaxFileBytes)) {
        log(LogLevel::Warn, kTag, "cannot read settings file %s (%s); starting with no settings", path_.c_str(),
            why.c_str());
        return;
    }

    // Lines gather here first, so a bad one halfway leaves the store empty, not half filled.
    std::map<std::string, bool> parsed;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    const char* problem = nullptr;
    while (pos < data.size() && !problem) {
        auto end = data.find('\n', pos);
        // A last line without a newline still counts; pos then passes the end and the loop stops.
        if (end == std::string::npos) end = data.size();
        const std::string line = data.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kHeader) problem = "unknown header";
            continue;
        }
        if (line.empty()) continue;
        std::string key;
        bool value = false;
        if (!parseLine(line, key, value)) {
            problem = "bad line";
            break;
        }
        // When a key appears twice, the later line wins.
        parsed[key] = value;
    }
    // With no bytes the loop never runs, so the missing header has to be caught here.
    if (lineNumber == 0) problem = "empty file";
    if (problem) {
        log(LogLevel::Warn, kTag, "settings file %s is corrupt (%s at line %zu); starting with no settings",
            path_.c_str(), problem, lineNumber);
        return;
    }
    values_ = std::move(parsed);
}

}  // namespace engine
