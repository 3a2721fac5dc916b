// Platform test helpers over the engine's reset calls and std::filesystem.
#include "tests/platform/platform_test_support.h"

#include <filesystem>

#include "engine/runtime/scene_controller.h"
#include "engine/services/services.h"

namespace platform_test {

// Returns the shared scene controller and services to their starting state before a test, and
// gives a test an empty folder of its own.
void CleanEngineTest::SetUp() {
    engine::SceneController::instance().reset();
    engine::resetServicesForTesting();
}

std::string freshTestFolder() {
    // Null outside a running test, so call this only from within one.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // Parameterized tests have slashes in their names, which would otherwise create nested
        // folders.
        if (c == '/') c = '_';
    }
    const std::filesystem::path folder = std::filesystem::path(PLATFORM_TEST_WORK_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace platform_test
