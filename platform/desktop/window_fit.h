// How big the desktop window is made: the device size, scaled down (never up) to fit the usable
// screen area with room for the window's title bar. The game always sees the device size.
#pragma once

namespace platform {

struct WindowSize {
    int width = 0;
    int height = 0;
};

/// Room kept for window decorations around the window.
inline constexpr int kDecorationWidth = 16;
inline constexpr int kDecorationHeight = 48;

/// The window size for a `device` frame on a usable screen area of `screen` (0 x 0: unknown, so
/// the device size). Keeps the device's aspect ratio.
WindowSize fitWindowToScreen(WindowSize device, WindowSize screen);

}  // namespace platform
