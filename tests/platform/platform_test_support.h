// Helpers of the platform tests: a clean engine before each test and a fresh folder per test
// (under the build tree, kept for inspection).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace platform_test {

/// Resets the scene controller and the engine's services.
class CleanEngineTest : public testing::Test {
protected:
    void SetUp() override;
};

/// An empty folder named after the running test.
std::string freshTestFolder();

}  // namespace platform_test
