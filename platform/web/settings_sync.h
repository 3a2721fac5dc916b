// SettingsSync: notices when the settings file in the writable folder was written since it was
// last handed to the browser's storage. The settings store flushes by writing its file; the front
// end checks after every frame and persists the folder when the file changed, so the browser keeps
// what the store flushed and nothing it did not.
#pragma once

#include <optional>
#include <string>

namespace platform {

class SettingsSync {
public:
    /// Watches `filePath`; what it holds now counts as already persisted.
    explicit SettingsSync(std::string filePath);

    /// True when the file's content differs from the last persisted one (a new, changed or
    /// removed file); the new content then counts as persisted.
    bool takeChange();

private:
    std::optional<std::string> read() const;

    std::string path_;
    std::optional<std::string> persisted_;
};

}  // namespace platform
