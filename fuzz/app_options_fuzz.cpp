// Fuzzes the command-line options parser: the input split at NUL bytes is the argument list. Any
// arguments either parse into options within their limits or give an error saying why; neither
// may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/app_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    const platform::ParsedOptions parsed = platform::parseAppOptions(args, "assets");
    if (!parsed.ok() || parsed.options.help || parsed.options.version) return 0;  // these start nothing
    const platform::AppOptions& o = parsed.options;
    // What a good command line gives stays within what the game can open and play.
    if (o.width < 1 || o.height < 1 || o.width > platform::kMaxWindowSide || o.height > platform::kMaxWindowSide) {
        __builtin_trap();
    }
    if (o.monkeyEvents < 0 || o.monkeyEvents > platform::kMaxMonkeyEvents) __builtin_trap();
    if ((o.monkeyEvents > 0 || !o.scriptPath.empty()) && !o.headless) __builtin_trap();
    if (o.assetsDir.empty()) __builtin_trap();
    return 0;
}
