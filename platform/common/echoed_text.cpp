// Quoting of echoed input: short texts as they are, long ones cut at a character boundary.
#include "platform/common/echoed_text.h"

namespace platform {

std::string echoedText(std::string_view text) {
    if (text.size() <= kMaxEchoedBytes) return "'" + std::string(text) + "'";
    std::size_t cut = kMaxEchoedBytes;
    // Back up over UTF-8 continuation bytes (10xxxxxx) so a character is never split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return "'" + std::string(text.substr(0, cut)) + "...' (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace platform
