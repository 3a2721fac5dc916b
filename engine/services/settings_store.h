// SettingsStore: booleans by key, kept in a file in the writable directory. An absent key reads
// false. flush() writes a temporary file, syncs it and renames it over the old one, so a crash never
// loses the last flushed values. A corrupt or unreadable file reads as empty (one log line) and is
// replaced at the next flush.
//
// File format: a first line "glowparlour-settings 1", then one "key=true" or "key=false" line per
// key, sorted. Any key is allowed: in the file a backslash, '=', newline and carriage return in a
// key are written as "\\", "\=", "\n" and "\r".
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {

class SettingsStore {
public:
    /// A store backed by `filePath` (read now, if it exists). Temporaries that killed flushes left
    /// beside it are removed.
    explicit SettingsStore(std::string filePath);

    bool getBool(const std::string& key, bool defaultValue = false) const;
    void setBool(const std::string& key, bool value);
    /// Writes every value to the file; false when it could not (the old file is then untouched).
    bool flush();
    /// True when the latest flush could not write the file (false before any flush).
    bool lastFlushFailed() const { return lastFlushFailed_; }
    /// Every key and value, sorted by key.
    const std::map<std::string, bool>& values() const { return values_; }
    const std::string& filePath() const { return path_; }

    /// File name of the store inside the writable directory.
    static constexpr const char* kFileName = "settings.txt";
    /// A longer file is taken as corrupt. The game keeps two keys (some 40 bytes); a megabyte
    /// holds tens of thousands of keys and still reads in milliseconds.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

private:
    void load();
    std::string serialize() const;
    std::string path_;
    std::map<std::string, bool> values_;
    bool lastFlushFailed_ = false;
};

}  // namespace engine
