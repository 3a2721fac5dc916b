// Atomic file writes: write a temporary file beside the target, sync it, rename it over the
// target. A crash or a failed write leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// False (and the old file untouched) on any failure; `error` then says why.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

/// Reads a whole regular file; false (with `error` saying why, `out` untouched) when it cannot.
/// Anything else in its place (a directory, a named pipe, a device) is refused without waiting.
bool readWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);

}  // namespace engine
