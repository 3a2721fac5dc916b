// The window's remembered state as a small text file.
#include "platform/desktop/window_state.h"

#include <charconv>
#include <string_view>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace platform {

namespace {

constexpr const char* kTag = "desktop";
/// A record is three short lines; anything much longer is not one.
constexpr std::size_t kMaxRecordBytes = 256;

/// Takes one "word value..." line off the front of `text`; false at the end or without a newline.
bool takeLine(std::string_view& text, std::string_view& line) {
    // The newline is taken off `text` but left out of `line`. Without one, both views stay as they
    // were, so a record cut off in its last line is refused.
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

// from_chars skips no spaces and stops at the first character that is no digit, so "12x" leaves
// ptr short of the end and is refused, as is a number too big for an int. A minus sign does pass;
// sizeLine's range check catches it.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

/// "WORD W H" with both sides in 1..kMaxRememberedSide.
std::optional<WindowSize> sizeLine(std::string_view line, std::string_view word) {
    // The length test comes first, so that line[word.size()] is inside the view. The space after
    // the word keeps "sizes 800 600" from passing as "size".
    if (line.size() <= word.size() || line.substr(0, word.size()) != word || line[word.size()] != ' ') {
        return std::nullopt;
    }
    line.remove_prefix(word.size() + 1);
    // Only the first space splits the sides. A further one, as in "800 600 1", stays in the
    // height's text and makes wholeNumber refuse it.
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto width = wholeNumber(line.substr(0, space));
    const auto height = wholeNumber(line.substr(space + 1));
    if (!width || !height) return std::nullopt;
    if (*width < 1 || *height < 1 || *width > kMaxRememberedSide || *height > kMaxRememberedSide) return std::nullopt;
    return WindowSize{*width, *height};
}

}  // namespace

// Sides are written unchecked: a state with a side of 0 makes a record that parseWindowState
// refuses.
std::string formatWindowState(const WindowState& state) {
    return "device " + std::to_string(state.device.width) + " " + std::to_string(state.device.height) + "\nsize " +
           std::to_string(state.size.width) + " " + std::to_string(state.size.height) + "\nfullscreen " +
           (state.fullscreen ? "1" : "0") + "\n";
}

std::optional<WindowState> parseWindowState(const std::string& text) {
    std::string_view rest = text;
    std::string_view deviceText, sizeText, fullscreenText;
    // The calls run left to right, so the lines must come in the order they are written; anything
    // after the third newline refuses the record.
    if (!takeLine(rest, deviceText) || !takeLine(rest, sizeText) || !takeLine(rest, fullscreenText) || !rest.empty()) {
        return std::nullopt;
    }
    const auto device = sizeLine(deviceText, "device");
    const auto size = sizeLine(sizeText, "size");
    if (!device || !size) return std::nullopt;

    WindowState state;
    state.device = *device;
    state.size = *size;
    // The whole line is compared, so "fullscreen 2" or a trailing space counts as corrupt, not as
    // false.
    if (fullscreenText == "fullscreen 1") {
        state.fullscreen = true;
    } else if (fullscreenText != "fullscreen 0") {
        return std::nullopt;
    }
    return state;
}

std::optional<WindowState> readWindowState(const std::string& path) {
    // A missing record is told apart here, before the read, so that it logs no warning.
    if (!engine::fileExists(path)) return std::nullopt;
    std::string text, error;
    if (!engine::readWholeFile(path, text, &error, kMaxRecordBytes)) {
        engine::log(engine::LogLevel::Warn, kTag, "cannot read the window's size from %s (%s): using the default",
                    path.c_str(), error.c_str());
        return std::nullopt;
    }
    auto state = parseWindowState(text);
    if (!state) {
        engine::log(engine::LogLevel::Warn, kTag, "the window's size record %s is corrupt: using the default",
                    path.c_str());
    }
    return state;
}

bool writeWindowState(const std::string& path, const WindowState& state) {
    std::string error;
    if (engine::writeFileAtomically(path, formatWindowState(state), &error)) return true;
    engine::log(engine::LogLevel::Warn, kTag, "cannot keep the window's size in %s: %s", path.c_str(), error.c_str());
    return false;
}

}  // namespace platform
