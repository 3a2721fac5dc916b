// Fuzzes the names the headless dump writes (settings keys, picture names, log lines: any bytes):
// the input split at NUL bytes gives keys and string values of one dump object. The text written
// must always be JSON that reads back, with every key and value that was valid UTF-8 unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/json_value.h"

namespace {

bool isValidUtf8(const std::string& s) {
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    platform::JsonValue dump = platform::JsonValue::object();
    platform::JsonValue names = platform::JsonValue::array();
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) dump.set(parts[i], parts[i + 1]);
    for (const std::string& p : parts) names.push(p);
    dump.set("names", std::move(names));
    const std::string text = dump.toText();

    nlohmann::ordered_json parsed;
    try {
        parsed = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception&) {
        __builtin_trap();  // the dump is not JSON
    }
    const auto& list = parsed["names"];
    if (!list.is_array() || list.size() != parts.size()) __builtin_trap();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (isValidUtf8(parts[i]) && list[i].get<std::string>() != parts[i]) __builtin_trap();
    }
    return 0;
}
