// Shortest round-trip numbers: to_chars natively; in the browser build the fewest %e digits that
// read back, laid out as to_chars lays them out.
#include "platform/common/shortest_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace platform {

namespace {

template <typename T>
T readBack(const char* text) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

template <typename T>
std::string portable(T v) {
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
    char text[64];
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(v));
        if (readBack<T>(text) == v) break;
    }
    // text: [-]d[.ddd]e(+|-)XX
    const std::string e(text);
    const bool negative = e[0] == '-';
    const std::size_t ePos = e.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (e[i] != '.') digits += e[i];
    }
    const int exponent = std::atoi(e.c_str() + ePos + 1);

    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += exponentText;

    std::string fixed;
    if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            // A whole number is written with its exact digits, as %f writes it, not the shortest
            // digits padded with zeros (the length is the same).
            char exact[400];
            std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(v < 0 ? -v : v));
            fixed = exact;
        } else {
            fixed = digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const std::string& chosen = fixed.size() <= scientific.size() ? fixed : scientific;
    return negative ? "-" + chosen : chosen;
}

#if defined(__EMSCRIPTEN__)
template <typename T>
std::string library(T v) {
    return portable(v);
}
#else
template <typename T>
std::string library(T v) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}
#endif

}  // namespace

std::string shortestNumber(float v) { return library(v); }
std::string shortestNumber(double v) { return library(v); }
std::string shortestNumberPortable(float v) { return portable(v); }
std::string shortestNumberPortable(double v) { return portable(v); }

}  // namespace platform
