// Test runner entry: the engine reset as every test fixture does it, so that even a test without
// one has a quiet log (tests capture lines instead) and a scratch writable directory.
#include <gtest/gtest.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "tests/support/clean_engine.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One malloc arena for every thread. Low-memory tests cap a forked child's address space; a
    // thread's own arena reserves its heap ahead (64 MB) and grows inside it unseen by the cap, and
    // glibc falls back to such an arena when the capped one fails, so a run of all the tests in one
    // process, where earlier tests started threads, would let the capped allocation succeed.
    mallopt(M_ARENA_MAX, 1);
#endif
    testing::InitGoogleTest(&argc, argv);
    testsupport::resetEngine();
    return RUN_ALL_TESTS();
}
