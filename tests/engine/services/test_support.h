// Helpers shared by the service and decoding tests: a scratch directory that removes itself, and a
// test fixture that starts every test from a clean engine.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/runtime/scene_controller.h"
#include "engine/services/services.h"

#include "tests/support/clean_engine.h"

namespace servicetest {

/// A fresh directory under $TMPDIR (or /tmp), removed with everything in it when the object dies.
class ScratchDirectory {
public:
    ScratchDirectory() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/glowparlour-scratch-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot make a scratch directory";
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    /// Names of the directory's entries, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

inline std::string fixturePath(const std::string& relative) {
    return std::string(GLOW_TEST_FIXTURES) + "/" + relative;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    const std::string s = readFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

/// Writes in place (not atomically), as another program or a crash would leave a file.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// A file that claims `size` bytes but holds none on disk (a sparse file), as a hostile user could
/// leave in a file's place without filling the disk.
static_assert(sizeof(off_t) >= 8, "build with 64-bit file offsets (_FILE_OFFSET_BITS=64): 100 GB does not fit");
inline void writeSparseFile(const std::string& path, long long size) {
    writeFile(path, "");
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
}

/// 100 GB: far beyond any memory, so reading it whole could only fail.
inline constexpr long long kHugeFileSize = 100LL << 30;

/// Every test starts from a fresh scene controller and fresh services.
using CleanEngineTest = testsupport::CleanEngineTest;

}  // namespace servicetest
