// JSON text for scene dumps. Floats are written with the shortest digits that read back as the
// same value (std::to_chars's text, shortest_number.h); single-precision fields keep float digits
// ("0.1", not "0.100000001").
#include "platform/headless/json_value.h"

#include <cmath>
#include <cstdio>

#include "platform/common/shortest_number.h"

namespace platform {

namespace {

constexpr std::size_t kMaxInlineArray = 100;

template <typename T>
std::string shortest(T v) {
    if (!std::isfinite(v)) return "null";
    return shortestNumber(v);
}

/// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
std::size_t utf8SequenceLength(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    // 0xf5..0xff never begin a sequence (nor 0x80..0xc1).
    std::size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xc2 && c <= 0xdf ? 2 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    }
    // Reject overlong forms, surrogates and code points above U+10FFFF.
    if (len == 3 && ((c == 0xe0 && byte(i + 1) < 0xa0) || (c == 0xed && byte(i + 1) >= 0xa0))) return 0;
    if (len == 4 && ((c == 0xf0 && byte(i + 1) < 0x90) || (c == 0xf4 && byte(i + 1) >= 0x90))) return 0;
    return len;
}

void newline(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * 2, ' ');
}

}  // namespace

std::string formatJsonNumber(double v) {
    // A double that is exactly a float (the engine's values widened) is written as that float.
    const float f = static_cast<float>(v);
    if (std::isfinite(v) && static_cast<double>(f) == v) return shortest(f);
    return shortest(v);
}

std::string formatJsonNumber(float v) { return shortest(v); }

std::string quoteJsonString(const std::string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Valid UTF-8 passes through; a stray byte becomes U+FFFD so the dump stays valid JSON.
            const std::size_t len = utf8SequenceLength(s, i);
            if (len == 0) {
                out += "\\ufffd";
            } else {
                out.append(s, i, len);
                i += len - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

JsonValue& JsonValue::set(std::string key, JsonValue value) {
    if (!std::holds_alternative<Object>(value_)) value_ = Object{};
    auto& obj = std::get<Object>(value_);
    obj.emplace_back(std::move(key), std::move(value));
    return obj.back().second;
}

JsonValue& JsonValue::push(JsonValue value) {
    if (!std::holds_alternative<Array>(value_)) value_ = Array{};
    auto& arr = std::get<Array>(value_);
    arr.push_back(std::move(value));
    return arr.back();
}

bool JsonValue::isScalar() const {
    return !std::holds_alternative<Array>(value_) && !std::holds_alternative<Object>(value_);
}

void JsonValue::write(std::string& out, int indent) const {
    if (std::holds_alternative<std::nullptr_t>(value_)) {
        out += "null";
    } else if (auto* b = std::get_if<bool>(&value_)) {
        out += *b ? "true" : "false";
    } else if (auto* i = std::get_if<int64_t>(&value_)) {
        out += std::to_string(*i);
    } else if (auto* f = std::get_if<Float>(&value_)) {
        out += formatJsonNumber(f->v);
    } else if (auto* d = std::get_if<double>(&value_)) {
        out += formatJsonNumber(*d);
    } else if (auto* s = std::get_if<std::string>(&value_)) {
        out += quoteJsonString(*s);
    } else if (auto* a = std::get_if<Array>(&value_)) {
        if (a->empty()) {
            out += "[]";
            return;
        }
        // Short lists of plain values (window, colour, box, host requests) stay on one line;
        // long ones (the log) get a line per element so dumps read and diff well.
        bool flat = true;
        for (const JsonValue& e : *a) flat = flat && e.isScalar();
        if (flat) {
            std::string inlineText = "[";
            for (std::size_t k = 0; k < a->size(); ++k) {
                if (k) inlineText += ", ";
                (*a)[k].write(inlineText, indent + 1);
            }
            inlineText += ']';
            if (inlineText.size() <= kMaxInlineArray) {
                out += inlineText;
                return;
            }
        }
        out += '[';
        for (std::size_t k = 0; k < a->size(); ++k) {
            if (k) out += ',';
            newline(out, indent + 1);
            (*a)[k].write(out, indent + 1);
        }
        newline(out, indent);
        out += ']';
    } else if (auto* o = std::get_if<Object>(&value_)) {
        if (o->empty()) {
            out += "{}";
            return;
        }
        out += '{';
        for (std::size_t k = 0; k < o->size(); ++k) {
            if (k) out += ',';
            newline(out, indent + 1);
            out += quoteJsonString((*o)[k].first);
            out += ": ";
            (*o)[k].second.write(out, indent + 1);
        }
        newline(out, indent);
        out += '}';
    }
}

std::string JsonValue::toText() const {
    std::string out;
    write(out, 0);
    out += '\n';
    return out;
}

}  // namespace platform
