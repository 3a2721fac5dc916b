// Shortest round-trip text of a float or double, exactly as std::to_chars writes it (the shortest
// digits that read back as the same value, fixed or scientific whichever is shorter, fixed on a
// tie). Recordings and dumps hash this text, so the browser build, whose C++ library has no
// floating-point to_chars, must write the very same characters: it uses the portable version,
// which the native tests check against to_chars.
#pragma once

#include <string>

namespace platform {

/// to_chars's text where the library has it, else shortestNumberPortable's.
std::string shortestNumber(float v);
std::string shortestNumber(double v);

/// The same text from printf and strtod alone. Finite values only.
std::string shortestNumberPortable(float v);
std::string shortestNumberPortable(double v);

}  // namespace platform
