// Shared test helpers: a pristine engine for every test (the engine's one process-wide reset, a
// quiet log and a scratch writable directory of its own), and a per-test folder for test outputs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/runtime/process_state.h"
#include "engine/services/png_saver.h"
#include "engine/services/services.h"

namespace testsupport {

/// Writable directories for the tests of one process: a new one after every reset, all under one
/// scratch folder in $TMPDIR (or /tmp), so that no test reaches the player's real folder or sees
/// the files of the one before. Each is made by the engine at first use; the previous one goes at
/// the next reset, the whole folder at exit.
class ScratchWritableDirectories {
public:
    ~ScratchWritableDirectories() { remove(root_); }

    std::string next() {
        if (root_.empty()) makeRoot();
        remove(current_);
        current_ = engine::joinPath(root_, "data-" + std::to_string(++made_));
        return current_;
    }

private:
    void makeRoot() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = engine::joinPath(tmp && *tmp ? tmp : "/tmp", "glowparlour-test-XXXXXX");
        if (!::mkdtemp(pattern.data())) {
            // Without it the tests would write into the player's own folder.
            std::fprintf(stderr, "cannot make a scratch folder from %s\n", pattern.c_str());
            std::abort();
        }
        root_ = pattern;
    }
    static void remove(const std::string& path) {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }

    std::string root_;
    std::string current_;
    int made_ = 0;
};

inline ScratchWritableDirectories& scratchWritableDirectories() {
    static ScratchWritableDirectories directories;
    return directories;
}

/// Pictures are saved at once on the test's thread, so virtual-clock runs repeat exactly.
inline void installImmediateSaver() {
    engine::installPngSaver(std::make_unique<engine::PngSaver>(engine::PngSaver::Mode::Immediate));
}

/// The engine as a test starts from: every piece of process-wide state at its launch value, then
/// what a test process needs around it: a quiet log sink (tests read lines through captures and
/// the recent lines), the saver that writes at once and a fresh scratch writable directory.
inline void resetEngine() {
    engine::resetProcessState();
    engine::setLogSink(nullptr);
    installImmediateSaver();
    engine::setWritableDirectory(scratchWritableDirectories().next());
}

/// A later launch within one test: the engine as a new process finds it, over the same disk (the
/// test's writable directory and what is in it stay).
inline void restartEngine() {
    const std::string disk = engine::writableDirectory();
    engine::resetProcessState();
    engine::setLogSink(nullptr);
    installImmediateSaver();
    engine::setWritableDirectory(disk);
}

/// A pristine engine before each test and again after it, so nothing of one test reaches the next.
class CleanEngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
};

/// An empty folder under `root` named after the running test (kept afterwards for inspection).
inline std::string freshTestFolder(const std::string& root) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::filesystem::path folder = std::filesystem::path(root) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace testsupport
