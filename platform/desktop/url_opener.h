// Opens a fixed URL (browser or mail client) with the desktop's xdg-open, without a shell.
#pragma once

#include <string>

namespace platform {

/// Starts "xdg-open URL" as a child process (no shell, fixed arguments) and returns at once;
/// false when it could not be started.
bool openWithDesktop(const std::string& url);
/// Collects finished xdg-open children so none is left as a zombie; cheap, call once a frame.
void reapFinishedOpeners();

}  // namespace platform
