// Change detection of the settings file by its content (it is a few lines, read from memory in
// the browser), so two flushes within one clock tick are never mistaken for one.
#include "platform/web/settings_sync.h"

#include <fstream>
#include <iterator>

namespace platform {

SettingsSync::SettingsSync(std::string filePath) : path_(std::move(filePath)), persisted_(read()) {}

std::optional<std::string> SettingsSync::read() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool SettingsSync::takeChange() {
    std::optional<std::string> now = read();
    if (now == persisted_) return false;
    persisted_ = std::move(now);
    return true;
}

}  // namespace platform
