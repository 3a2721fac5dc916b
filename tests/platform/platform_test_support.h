// Helpers of the platform tests: a clean engine before each test and a fresh folder per test
// (under the build tree, kept for inspection).
#pragma once

#include <string>

#include "tests/support/clean_engine.h"

namespace platform_test {

using CleanEngineTest = testsupport::CleanEngineTest;

/// An empty folder named after the running test.
inline std::string freshTestFolder() { return testsupport::freshTestFolder(PLATFORM_TEST_WORK_DIR); }

}  // namespace platform_test
