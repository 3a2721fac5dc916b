// The embedded JVM of the bridge's JVM tests: made once per process (one JVM per process) with the
// chosen host class path, and small helpers to talk to the Java test host.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace bridge_test {

/// Which host class the process's JVM can see.
enum class HostSetUp { Full, Partial, None };

/// Creates the JVM (class path by `setUp`, -Xcheck:jni); fails the process when it cannot.
void createJvm(HostSetUp setUp);
void destroyJvm();

JavaVM* jvm();
/// Everything the JVM printed since the last clear (its -Xcheck:jni warnings, for one).
std::string jvmOutput();
void clearJvmOutput();
/// The environment of the thread that created the JVM (the test's main thread).
JNIEnv* mainEnv();

/// The host's recorded calls as "Method@thread-name" (empty when the host has no record).
std::vector<std::string> recordedCalls();
/// Clears the host's record and stops any method from throwing.
void resetHost();
/// Makes the host's `method` throw after recording its call.
void makeHostThrow(const std::string& method);

}  // namespace bridge_test
