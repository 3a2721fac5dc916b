// Fuzzes the headless script parser: any text either parses into commands or gives one error
// naming its line; neither may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = platform::parseScript(text, "fuzz.txt", error);
    if (!script && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
