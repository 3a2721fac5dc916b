// The host bridge: each request calls one static "()V" method of the host activity class through
// JNI, attaching the calling thread when it is not attached yet. Without a Java VM the request goes
// to the engine's desktop host, by the operations' table. A pending Java exception (class or method
// not found, a method that threw) is cleared and logged, so it can never break the next JNI call;
// one that was already pending when the request came is left alone and the request is not made.
#include "game/bridge/interface_jni.h"

#include <jni.h>

#include "engine/base/log.h"
#include "engine/services/host.h"
#include "engine/services/host_operations.h"
#include "engine/services/host_vm.h"
#include "engine/services/services.h"

namespace game {

namespace {

constexpr const char* kLogTag = "InterfaceJNI";

// Which status lines a request writes; the operations differ only in these.
struct RequestLines {
    const char* firstLine = nullptr;  ///< null: none
    bool statusLines = true;          ///< "Status isAttached: %d" and "Status: %d"
    bool classLocatedLine = true;     ///< "jClass Located?"
    bool whatLine = true;             ///< "What---"
};

constexpr const char* kAdsCall = "Static AdsCall";
constexpr RequestLines kVideoLines{nullptr, true, true, true};
constexpr RequestLines kBannerLines{kAdsCall, true, true, true};
constexpr RequestLines kCameraLines{kAdsCall, false, false, false};
constexpr RequestLines kFacebookLines{"Static postMessageToFB", true, false, false};
constexpr RequestLines kTwitterLines{"Static postMessageToTweet", true, false, false};
constexpr RequestLines kEmailLines{nullptr, true, true, false};
constexpr RequestLines kMoreGameLines{"Static postMessageEMail", true, true, false};

void say(const char* text) { engine::logDebug(kLogTag, "%s", text); }

// Clears a pending Java exception so later JNI calls stay legal; true when there was one.
bool clearPendingException(JNIEnv* env, const char* operation, const char* where) {
    if (env->ExceptionCheck() != JNI_TRUE) return false;
    env->ExceptionClear();
    engine::log(engine::LogLevel::Warn, kLogTag, "%s: Java exception %s; cleared", operation, where);
    return true;
}

void callThroughJni(JavaVM* vm, const char* operation, const RequestLines& lines) {
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    bool attached = false;
    if (status < 0) {
        const jint attach = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
        engine::logDebug(kLogTag, "Status 2: %d", static_cast<int>(attach));
        if (attach < 0) return;
        attached = true;
        if (lines.statusLines) engine::logDebug(kLogTag, "Status isAttached: %d", 1);
    }
    // An exception someone else left pending on this thread is theirs to handle: any call into Java
    // now would be illegal (CheckJNI aborts the app on a phone), and clearing it would hide it.
    // A thread the bridge has just attached cannot have one.
    if (!attached && env->ExceptionCheck() == JNI_TRUE) {
        engine::log(engine::LogLevel::Warn, kLogTag, "%s: a Java exception is already pending; request not made",
                    operation);
        return;
    }
    if (lines.statusLines) engine::logDebug(kLogTag, "Status: %d", static_cast<int>(status));

    jclass hostClass = env->FindClass(AppActivityClassName);
    if (hostClass == nullptr) {
        clearPendingException(env, operation, "finding the host class");
        engine::log(engine::LogLevel::Warn, kLogTag, "host class %s not found", AppActivityClassName);
    }
    if (lines.classLocatedLine) say("jClass Located?");
    if (lines.whatLine) say("What---");

    jmethodID method = nullptr;
    if (hostClass != nullptr) {
        method = env->GetStaticMethodID(hostClass, operation, "()V");
        if (method == nullptr) clearPendingException(env, operation, "looking up the method");
    }
    // The id itself is an opaque pointer; the log says only whether the method was found.
    engine::logDebug(kLogTag, "mID: %d", method != nullptr ? 1 : 0);
    if (method != nullptr) {
        env->CallStaticVoidMethod(hostClass, method);
        clearPendingException(env, operation, "thrown by the method");
    }

    say("Finish");
    if (hostClass != nullptr) env->DeleteLocalRef(hostClass);
    if (attached) vm->DetachCurrentThread();
}

void request(engine::HostOperation operation, const RequestLines& lines) {
    const char* name = engine::hostOperationName(operation);
    engine::recordHostRequest(name);
    if (lines.firstLine != nullptr) say(lines.firstLine);
    // The engine keeps the VM behind an opaque type of its own (the phone's jni.h names the struct
    // differently from the JDK's); it is the same JavaVM.
    if (auto* vm = engine::hostJavaVM()) {
        callThroughJni(vm, name, lines);
    } else {
        engine::host().handle(operation);
    }
}

}  // namespace

using engine::HostOperation;

void InterfaceJNI::IntertialCall_Video() { request(HostOperation::IntertialCall_Video, kVideoLines); }
void InterfaceJNI::BannerShow_Footer() { request(HostOperation::BannerShow_Footer, kBannerLines); }
void InterfaceJNI::BannerShow_Header() { request(HostOperation::BannerShow_Header, kBannerLines); }
void InterfaceJNI::BannerHide() { request(HostOperation::BannerHide, kBannerLines); }
void InterfaceJNI::TakeCamera() { request(HostOperation::TakeCamera, kCameraLines); }
void InterfaceJNI::PostOnFaceBook() { request(HostOperation::PostOnFaceBook, kFacebookLines); }
void InterfaceJNI::PostOnTwitter() { request(HostOperation::PostOnTwitter, kTwitterLines); }
void InterfaceJNI::PostOnEmail() { request(HostOperation::PostOnEmail, kEmailLines); }
void InterfaceJNI::MoreGame() { request(HostOperation::MoreGame, kMoreGameLines); }

}  // namespace game
