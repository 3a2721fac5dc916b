// Whether the files a program needs can be read from a folder, before it starts on them: a file
// that is missing is left to the caller (the game shows a placeholder for it); one that is there
// but cannot be opened or read (modes, another user's folder) is reported with the reason.
#pragma once

#include <string>
#include <vector>

namespace platform {

/// Empty when each of `names` in `folder` can be read or is simply missing; else the first that
/// cannot be read and why, e.g. "Title-ipad.png: Permission denied".
std::string unreadableFile(const std::string& folder, const std::vector<std::string>& names);

}  // namespace platform
