// Quoting of echoed input: each UTF-8 character kept as it is unless it is a control character,
// anything else written as \xNN, and long texts cut at a character boundary.
#include "platform/common/echoed_text.h"

namespace platform {

namespace {

/// The length of the valid UTF-8 character at the start of `text`, or 0 when it does not start
/// with one (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8CharacterLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

void appendEscaped(std::string& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

/// Appends the printable form of `text` up to `maxBytes` input bytes; returns how many were used.
std::size_t appendPrintable(std::string& out, std::string_view text, std::size_t maxBytes) {
    std::size_t used = 0;
    while (used < text.size()) {
        const std::string_view rest = text.substr(used);
        const std::size_t length = utf8CharacterLength(rest);
        const std::size_t taken = length == 0 ? 1 : length;
        if (used + taken > maxBytes) break;
        const auto lead = static_cast<unsigned char>(rest[0]);
        const bool c0OrDelete = length == 1 && (lead < 0x20 || lead == 0x7F);
        const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(rest[1]) <= 0x9F;
        if (length == 0 || c0OrDelete || c1) {
            for (std::size_t i = 0; i < taken; ++i) appendEscaped(out, static_cast<unsigned char>(rest[i]));
        } else {
            out.append(rest.substr(0, length));
        }
        used += taken;
    }
    return used;
}

std::string lengthNote(std::size_t size) { return " (" + std::to_string(size) + " bytes)"; }

std::string quoted(std::string_view text, std::size_t maxBytes) {
    std::string out = "'";
    const bool cut = appendPrintable(out, text, maxBytes) < text.size();
    out += cut ? "...'" + lengthNote(text.size()) : "'";
    return out;
}

}  // namespace

std::string printableText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    if (appendPrintable(out, text, maxBytes) < text.size()) out += "..." + lengthNote(text.size());
    return out;
}

std::string echoedText(std::string_view text) { return quoted(text, kMaxEchoedBytes); }

std::string echoedPath(std::string_view path) { return quoted(path, kMaxEchoedPathBytes); }

std::string echoedReason(std::string_view reason) { return printableText(reason, kMaxReasonBytes); }

}  // namespace platform
