// Fuzzes the page's address options (the browser build's query string) and its %XX decoding: any
// query either parses into options within their limits or gives an error saying why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/app_options.h"
#include "platform/web/web_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    std::string decoded;
    // Decoding never makes a value longer than what it decodes.
    if (platform::decodeQueryValue(query, decoded) && decoded.size() > query.size()) __builtin_trap();
    const platform::ParsedWebOptions parsed = platform::parseWebOptions(query);
    if (!parsed.ok()) return 0;
    const platform::WebOptions& o = parsed.options;
    if (o.width < 1 || o.height < 1 || o.width > platform::kMaxWindowSide || o.height > platform::kMaxWindowSide) {
        __builtin_trap();
    }
    if (!o.missingAsset.empty() && !o.testMode) __builtin_trap();
    return 0;
}
