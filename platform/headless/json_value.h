// A small JSON value and its writer for scene dumps: objects keep the order keys were added,
// numbers are written by a shortest round-trip formatter, strings are escaped properly.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::vector<std::pair<std::string, JsonValue>>;

    JsonValue() = default;  // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : value_(b) {}
    JsonValue(int v) : value_(int64_t{v}) {}
    // long and long long rather than int64_t: int64_t is one of the two (long on 64-bit Linux, long
    // long on 32-bit), so naming it beside either declares one constructor twice on some CPU.
    JsonValue(long v) : value_(static_cast<int64_t>(v)) {}
    JsonValue(long long v) : value_(static_cast<int64_t>(v)) {}
    JsonValue(unsigned v) : value_(int64_t{v}) {}
    JsonValue(float v) : value_(Float{v}) {}
    JsonValue(double v) : value_(v) {}
    JsonValue(const char* s) : value_(std::string(s)) {}
    JsonValue(std::string s) : value_(std::move(s)) {}
    JsonValue(Array a) : value_(std::move(a)) {}

    static JsonValue object() {
        JsonValue v;
        v.value_ = Object{};
        return v;
    }
    static JsonValue array() { return JsonValue(Array{}); }

    /// Appends a key to an object (keys keep their order).
    JsonValue& set(std::string key, JsonValue value);
    /// Appends to an array.
    JsonValue& push(JsonValue value);

    /// The JSON text: two-space indentation, arrays of plain values on one line, a final newline.
    std::string toText() const;

private:
    /// A single-precision number, written with float's shortest round-trip digits.
    struct Float {
        float v;
    };
    void write(std::string& out, int indent) const;
    bool isScalar() const;

    std::variant<std::nullptr_t, bool, int64_t, Float, double, std::string, Array, Object> value_;
};

/// Shortest digits that read back as exactly `v` (JSON has no NaN or infinity: those give null).
std::string formatJsonNumber(double v);
std::string formatJsonNumber(float v);
/// `s` as a quoted JSON string.
std::string quoteJsonString(const std::string& s);

}  // namespace platform
