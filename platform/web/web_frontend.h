// WebFrontend: the browser's front end. Frames run on the browser's animation frames (or, in test
// mode, only when the test steps them); the composed frame goes to the page's canvas; the canvas's
// mouse and touch events arrive as touches; the page's visibility sends the game to the background
// and back; settings persist to the browser's storage when the store has flushed them.
#pragma once

#include <memory>

#include "platform/common/frontend.h"
#include "platform/web/web_options.h"

namespace platform {

/// Where the page's script puts the assets and mounts the browser's storage.
inline constexpr const char* kWebAssetsDir = "/assets";
/// In the assets folder: the pictures that come after the first frame, one name a line.
inline constexpr const char* kLaterPicturesList = "later-pictures.txt";
inline constexpr const char* kWebDataDir = "/data";

std::unique_ptr<Frontend> makeWebFrontend(const WebOptions& options);

}  // namespace platform
