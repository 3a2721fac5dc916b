// How the executable and the page quote the player's own input (a script word, an option, a file
// name, an address setting) back in a message: in single quotes, cut to a length a terminal line
// can show, with control bytes and broken UTF-8 written out as \xNN so that nothing echoed can
// move the terminal's cursor, colour it, fake a new line of output, or end a C string early.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Longest part of an input that a message repeats; the rest is summarised by its length.
inline constexpr std::size_t kMaxEchoedBytes = 64;
/// Longest part of a reader's or writer's reason (which may itself quote a whole path) a message
/// repeats.
inline constexpr std::size_t kMaxReasonBytes = 200;

/// The first `maxBytes` bytes of `text` (never cut inside a UTF-8 character), each control byte
/// (below 0x20, 0x7f, and the C1 controls U+0080..U+009F) and each byte that is not part of a
/// valid UTF-8 character written as \xNN; a longer text is followed by "..." and its full length.
std::string printableText(std::string_view text, std::size_t maxBytes = kMaxEchoedBytes);

/// `text` in single quotes, as printableText shows it: 'abc', 'a\x1b[31m', 'abc...' (10485760 bytes).
std::string echoedText(std::string_view text);

/// Longest part of a folder's name a start-up message repeats: enough for the deep paths of a
/// build tree, where a cut would leave the folder unnamed.
inline constexpr std::size_t kMaxEchoedPathBytes = 400;

/// A folder's or file's name in single quotes, as echoedText shows it but capped at
/// kMaxEchoedPathBytes.
std::string echoedPath(std::string_view path);

/// A reason to append to a message ("cannot write dump file 'x': <reason>"): printable, capped at
/// kMaxReasonBytes.
std::string echoedReason(std::string_view reason);

}  // namespace platform
