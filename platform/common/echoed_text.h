// How the executable quotes the player's own input (a script word, an option, a file name) back in
// an error message: in single quotes, cut to a length a terminal line can show.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Longest part of an input that a message repeats; the rest is summarised by its length.
inline constexpr std::size_t kMaxEchoedBytes = 64;

/// `text` in single quotes; a longer text is cut (never inside a UTF-8 character) and followed by
/// "..." and its full length, e.g. 'abc...' (10485760 bytes).
std::string echoedText(std::string_view text);

}  // namespace platform
