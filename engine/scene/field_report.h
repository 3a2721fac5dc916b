// FieldReport: an ordered list of named values that a screen (or the game) exposes to scene dumps.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class FieldReport {
public:
    using Value = std::variant<int64_t, double, bool, std::string, std::vector<int64_t>>;

    void add(const std::string& name, int value) { entries_.emplace_back(name, int64_t{value}); }
    void add(const std::string& name, int64_t value) { entries_.emplace_back(name, value); }
    void add(const std::string& name, float value) { entries_.emplace_back(name, double{value}); }
    void add(const std::string& name, double value) { entries_.emplace_back(name, value); }
    void add(const std::string& name, bool value) { entries_.emplace_back(name, value); }
    void add(const std::string& name, const char* value) { entries_.emplace_back(name, std::string(value)); }
    void add(const std::string& name, std::string value) { entries_.emplace_back(name, std::move(value)); }
    void add(const std::string& name, std::vector<int64_t> value) { entries_.emplace_back(name, std::move(value)); }
    /// A table of ints, e.g. per-kind choices; the first element is kind 1.
    template <typename Int, std::size_t N>
    void addTable(const std::string& name, const Int (&values)[N], std::size_t first = 0) {
        std::vector<int64_t> v;
        for (std::size_t i = first; i < N; ++i) v.push_back(values[i]);
        entries_.emplace_back(name, std::move(v));
    }

    const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, Value>> entries_;
};

}  // namespace engine
