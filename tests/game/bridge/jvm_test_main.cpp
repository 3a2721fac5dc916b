// Entry of the bridge's JVM test runner: `--host=full|partial|none` picks the host class path of
// this process's one JVM, which a test environment creates before the tests and destroys after.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "game/bridge/jvm_test_support.h"
#include "tests/support/clean_engine.h"

namespace {

class JvmEnvironment : public testing::Environment {
public:
    explicit JvmEnvironment(bridge_test::HostSetUp setUp) : setUp_(setUp) {}
    void SetUp() override { bridge_test::createJvm(setUp_); }
    void TearDown() override { bridge_test::destroyJvm(); }

private:
    bridge_test::HostSetUp setUp_;
};

}  // namespace

int main(int argc, char** argv) {
    // Output of a sanitizer run can otherwise be lost when the process ends.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    bridge_test::HostSetUp setUp = bridge_test::HostSetUp::Full;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--host=full") == 0) {
            setUp = bridge_test::HostSetUp::Full;
        } else if (std::strcmp(argv[i], "--host=partial") == 0) {
            setUp = bridge_test::HostSetUp::Partial;
        } else if (std::strcmp(argv[i], "--host=none") == 0) {
            setUp = bridge_test::HostSetUp::None;
        } else {
            std::fprintf(stderr, "unknown option %s (expected --host=full|partial|none)\n", argv[i]);
            return 2;
        }
    }
    testsupport::resetEngine();
    testing::AddGlobalTestEnvironment(new JvmEnvironment(setUp));
    return RUN_ALL_TESTS();
}
