// The zlib stream compressor behind the snapshot PNG encoder: Intel's ISA-L (igzip) at its fastest
// level where it is built in (x86-64 and Arm desktops), libdeflate at level 1 elsewhere (the
// browser build, which has no ISA-L). On a window-sized frame igzip is about three times faster
// than libdeflate and packs the scanlines smaller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// The PNG row filter that suits the compressor: 2 (up) for igzip, whose smaller output for it
/// costs no time; 0 (none) for libdeflate, which spends a quarter more time on filtered rows.
uint8_t preferredRowFilter();

/// Compresses `length` bytes at `data` into one zlib stream (header, deflate, Adler-32) written to
/// `out` from its start (grown as needed, never shrunk, so a caller can reuse it). Returns the
/// stream's length, 0 on failure.
std::size_t compressZlib(const uint8_t* data, std::size_t length, std::vector<uint8_t>& out);

/// The same stream packed small rather than fast (libdeflate at a high level), for pictures small
/// enough that the time hardly matters (a time-lapse's quarter-size frames, on a worker).
std::size_t compressZlibSmall(const uint8_t* data, std::size_t length, std::vector<uint8_t>& out);

}  // namespace engine
