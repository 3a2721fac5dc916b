// Listing a folder's names over POSIX readdir, with its failures reported rather than taken for
// the end of the folder (a 32-bit build without 64-bit inode numbers fails with EOVERFLOW).
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

namespace engine {

/// How one entry is read; readdir itself unless a test puts a failing one in its place.
using ReadDirectoryEntry = struct dirent* (*)(DIR*);

/// The names in `folder` (without "." and ".."), in the order the system gives them. An entry that
/// cannot be read is skipped and reading goes on past it, so one bad entry hides only itself. False
/// when the folder cannot be opened or any entry failed; `error` then says why (the first failure).
bool listDirectory(const std::string& folder, std::vector<std::string>& names, std::string* error = nullptr,
                   ReadDirectoryEntry readEntry = ::readdir);

}  // namespace engine
