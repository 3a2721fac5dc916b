// Test runner entry: quiet engine log on stderr (tests capture lines instead) and a fresh engine
// before every test.
#include <gtest/gtest.h>

#include "engine/base/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::setLogSink(nullptr);
    return RUN_ALL_TESTS();
}
