// Atomic file writes: write a temporary file beside the target, sync it, rename it over the
// target. A crash or a failed write leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A symbolic link is written through: the file it leads to is replaced, the link stays. An
/// existing file keeps its permissions. Anything but a regular file (a device, a pipe, a
/// directory) is never replaced.
/// False (and the old file untouched) on any failure; `error` then says why.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

/// Removes the temporaries that writes to `path` left behind when their process was killed
/// mid-write (those of a process still running are left alone). For start-up. False (one log
/// line, `error` saying why) when the folder could not be read whole; what could be read is cleaned.
bool removeStaleTemporaries(const std::string& path, std::string* error = nullptr);

/// No limit on the size of a whole-file read: only for files the program itself wrote.
inline constexpr std::size_t kNoFileSizeLimit = static_cast<std::size_t>(-1);

/// Reads a whole regular file; false (with `error` saying why, `out` untouched) when it cannot.
/// Anything else in its place (a directory, a named pipe, a device) is refused without waiting,
/// and so is a file of more than `maxBytes` bytes, before any of it is read.
bool readWholeFile(const std::string& path, std::string& out, std::string* error = nullptr,
                   std::size_t maxBytes = kNoFileSizeLimit);

}  // namespace engine
