// WindowState: the desktop window's size and full-screen state, kept in the writable folder from
// one run to the next. A missing, unreadable or corrupt record reads as nothing, so the window
// opens at its default size. Leans on the engine's atomic file writes.
#pragma once

#include <optional>
#include <string>

#include "platform/desktop/window_fit.h"

namespace platform {

struct WindowState {
    /// The game's frame size the window was sized for: the size is the player's choice for that
    /// shape only (another --device opens at its own default size).
    WindowSize device;
    /// The window's size when not full screen, in window pixels.
    WindowSize size;
    bool fullscreen = false;
    bool operator==(const WindowState& other) const {
        return device.width == other.device.width && device.height == other.device.height &&
               size.width == other.size.width && size.height == other.size.height && fullscreen == other.fullscreen;
    }
};

/// The record's file name in the writable folder.
inline constexpr const char* kWindowStateFile = "window-state";
/// Sides beyond this are not a window anybody had (a corrupt record).
inline constexpr int kMaxRememberedSide = 16384;

/// The state text: "device W H", "size W H" and "fullscreen 0|1" lines.
std::string formatWindowState(const WindowState& state);
/// The state in `text`; nothing unless it is exactly what formatWindowState writes, with sides
/// from 1 to kMaxRememberedSide.
std::optional<WindowState> parseWindowState(const std::string& text);

/// The record at `path`; nothing when it is missing, and nothing with one log line when it cannot
/// be read or is corrupt.
std::optional<WindowState> readWindowState(const std::string& path);
/// Replaces the record at `path` atomically; false with one log line when it cannot.
bool writeWindowState(const std::string& path, const WindowState& state);

}  // namespace platform
