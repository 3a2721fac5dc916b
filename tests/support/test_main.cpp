// Test runner entry: the engine reset as every test fixture does it, so that even a test without
// one has a quiet log (tests capture lines instead) and a scratch writable directory.
#include <gtest/gtest.h>

#include "tests/support/clean_engine.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testsupport::resetEngine();
    return RUN_ALL_TESTS();
}
