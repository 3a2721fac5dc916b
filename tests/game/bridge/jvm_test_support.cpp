// The one embedded JVM of a JVM test process and the calls into the Java test host that the tests
// use to read what arrived.
#include "game/bridge/jvm_test_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "game/bridge/interface_jni.h"

namespace bridge_test {

namespace {

// Keeps the process's JVM and its main-thread environment in two globals and reaches the Java host
// through one helper, which finds the class and a static method, runs a callback and clears what
// was thrown. createJvm has to succeed first, because that helper uses the environment without a
// check, and the host calls belong on the thread that created the JVM. The JVM's own messages come
// in through a print hook and gather in a string until they are cleared.
JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;

// The JVM may print from threads of its own while a test reads or clears the text.
std::mutex gOutputMutex;
std::string gOutput;

// The JVM's own messages (-Xcheck:jni warnings among them) come here, so tests can see them.
jint JNICALL collectJvmOutput(FILE* stream, const char* format, va_list args) {
    // A message longer than 2047 characters is cut, both in the collected text and on the stream.
    char buffer[2048];
    va_list copy;
    va_copy(copy, args);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        // The inner block ends the lock before the text is written to the stream, so slow output
        // does not hold up readers.
        std::lock_guard<std::mutex> lock(gOutputMutex);
        gOutput += buffer;
    }
    std::fputs(buffer, stream);
    return written;
}

const char* classPathFor(HostSetUp setUp) {
    switch (setUp) {
    case HostSetUp::Full:
        return GLOW_HOST_CLASSES;
    case HostSetUp::Partial:
        return GLOW_PARTIAL_HOST_CLASSES;
    case HostSetUp::None:
        return GLOW_NO_HOST_CLASSES;
    }
    return GLOW_NO_HOST_CLASSES;
}

// Calls a static method of the host on the main thread; false when the host or method is missing.
// Any exception is cleared so the tests' own JNI use never trips the next call.
template <typename Call>
bool withHostMethod(const char* name, const char* signature, Call call) {
    JNIEnv* env = gEnv;
    jclass cls = env->FindClass(game::AppActivityClassName);
    // A failed FindClass leaves an error pending, as does a failed GetStaticMethodID below; both
    // are cleared before returning so that the next JNI call is allowed.
    if (cls == nullptr) {
        env->ExceptionClear();
        return false;
    }
    jmethodID mid = env->GetStaticMethodID(cls, name, signature);
    if (mid == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return false;
    }
    call(env, cls, mid);
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return true;
}

}  // namespace

void createJvm(HostSetUp setUp) {
    // The first option points into this string, so it has to live until JNI_CreateJavaVM has
    // returned.
    std::string classPath = std::string("-Djava.class.path=") + classPathFor(setUp);
    JavaVMOption options[3]{};
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    // "vfprintf" is a special option name: the JVM takes extraInfo as the function to print its
    // messages with.
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&collectJvmOutput);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 3;
    args.options = options;
    // An option the JVM does not know makes the creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args) != JNI_OK) {
        std::fprintf(stderr, "could not create the Java VM\n");
        std::exit(1);
    }
}

void destroyJvm() {
    if (gVm != nullptr) gVm->DestroyJavaVM();
    gVm = nullptr;
    gEnv = nullptr;
}

std::string jvmOutput() {
    std::lock_guard<std::mutex> lock(gOutputMutex);
    return gOutput;
}

void clearJvmOutput() {
    std::lock_guard<std::mutex> lock(gOutputMutex);
    gOutput.clear();
}

JavaVM* jvm() { return gVm; }
JNIEnv* mainEnv() { return gEnv; }

std::vector<std::string> recordedCalls() {
    std::vector<std::string> calls;
    // The result of the helper is ignored: with no host class or no such method the callback does
    // not run and the list stays empty.
    withHostMethod("recordedCalls", "()[Ljava/lang/String;", [&](JNIEnv* env, jclass cls, jmethodID mid) {
        auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, mid));
        if (env->ExceptionCheck() || array == nullptr) return;
        const jsize count = env->GetArrayLength(array);
        for (jsize i = 0; i < count; ++i) {
            auto text = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            const char* chars = env->GetStringUTFChars(text, nullptr);
            calls.emplace_back(chars);
            env->ReleaseStringUTFChars(text, chars);
            // Released in the loop, so a long record, such as the 80 calls of the thread test,
            // does not hold one local reference per entry.
            env->DeleteLocalRef(text);
        }
        env->DeleteLocalRef(array);
    });
    return calls;
}

void resetHost() {
    withHostMethod("reset", "()V", [](JNIEnv* env, jclass cls, jmethodID mid) { env->CallStaticVoidMethod(cls, mid); });
}

void makeHostThrow(const std::string& method) {
    withHostMethod("throwFrom", "(Ljava/lang/String;)V", [&](JNIEnv* env, jclass cls, jmethodID mid) {
        jstring name = env->NewStringUTF(method.c_str());
        env->CallStaticVoidMethod(cls, mid, name);
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(name);
    });
}

}  // namespace bridge_test
