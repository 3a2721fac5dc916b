// Shared test helpers: a fixture that gives every test a pristine engine (scene controller,
// services and a fresh private writable directory), and a per-test folder for test outputs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/runtime/scene_controller.h"
#include "engine/services/services.h"

namespace testsupport {

/// Fresh scene controller and services before each test (the services' reset also points the
/// writable directory at a new temporary folder); the scene controller again after it, so nothing
/// of one test reaches the next.
class CleanEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneController::instance().reset();
        engine::resetServicesForTesting();
    }
    void TearDown() override { engine::SceneController::instance().reset(); }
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
