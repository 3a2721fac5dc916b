// The bridge against a real JVM: the calls that arrive in the Java test host, the thread they come
// from, attach and detach of a new thread, the log lines in order, and recovery after a throwing
// method, a missing method and a missing host class.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/host.h"
#include "engine/services/host_vm.h"
#include "engine/services/services.h"
#include "game/bridge/interface_jni.h"
#include "game/bridge/jvm_test_support.h"
#include "tests/support/clean_engine.h"

namespace {

using Lines = std::vector<std::string>;
// Drives the bridge's operations in a process whose JVM already exists and compares three records
// afterwards: the log lines under one tag, the calls the Java host noted with their thread's name,
// and the engine's list of host requests. The shared fixture empties these records and gives the
// engine the JVM before a test, and a table of operations feeds the parameterised tests. The
// suites need different host classes (full, without one method, or absent), so a run must select
// the suites that fit its --host choice.
constexpr const char* kTag = "InterfaceJNI";

// Counts what reaches the desktop host, which must stay idle while a VM is present.
class CountingHost : public engine::Host {
public:
    // The counter belongs to the fixture and the host belongs to the engine, so the count can
    // still be read whatever the engine does with the host. The counter must outlive the host.
    explicit CountingHost(int* count) : count_(count) {}
    void handle(engine::HostOperation) override { ++*count_; }

private:
    int* count_;
};

// Filters on both tag and level and keeps the order of the capture, so lines from other parts of
// the engine cannot disturb an exact comparison of a whole list.
Lines linesAtLevel(const engine::LogCapture& capture, engine::LogLevel level) {
    Lines out;
    for (const engine::LogLine& line : capture.lines()) {
        if (line.tag == kTag && line.level == level) out.push_back(line.text);
    }
    return out;
}

// The step-by-step lines are taken apart from the warnings, so a failure test can compare the
// steps exactly without naming the warning's text or its place among them.
Lines protocolLines(const engine::LogCapture& capture) { return linesAtLevel(capture, engine::LogLevel::Debug); }
Lines warnings(const engine::LogCapture& capture) { return linesAtLevel(capture, engine::LogLevel::Warn); }

// Looks at the main thread alone, since JNI keeps a pending exception per thread. Call it on that
// thread: a JNIEnv is not valid on another one.
bool exceptionPending() { return bridge_test::mainEnv()->ExceptionCheck() == JNI_TRUE; }

// Runs `call` on a fresh thread; returns GetEnv's status on that thread before and after it.
std::pair<jint, jint> runOnNewThread(void (*call)()) {
    // Both start as JNI_OK, a value the callers do not expect, so a status that was not filled in
    // fails their check for JNI_EDETACHED.
    jint before = JNI_OK, after = JNI_OK;
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        // GetEnv reports the state without attaching the thread, so asking does not change what
        // `call` meets.
        before = bridge_test::jvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        call();
        after = bridge_test::jvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    });
    // The lambda writes to locals of this function by reference; joining first keeps them alive
    // and makes both values readable here.
    worker.join();
    return {before, after};
}

class JvmFixture : public testing::Test {
protected:
    // The engine is reset before the counting host and the VM are put in, and the JVM output is
    // cleared last, so messages caused by the set-up's own JNI calls are not charged to the test.
    // With no host class on the class path, resetHost does nothing.
    void SetUp() override {
        testsupport::resetEngine();
        engine::installHost(std::make_unique<CountingHost>(&desktopHostRequests_));
        engine::setHostJavaVM(bridge_test::jvm());
        bridge_test::resetHost();
        bridge_test::clearJvmOutput();
    }
    // Runs after the test body, so a JNI warning caused by the test's own calls fails the test
    // just as one from the bridge does.
    void TearDown() override {
        testsupport::resetEngine();
        // -Xcheck:jni reports JNI misuse (a call made with an exception pending, say) as warnings.
        EXPECT_EQ(bridge_test::jvmOutput().find("WARNING"), std::string::npos) << bridge_test::jvmOutput();
    }

    // GoogleTest builds a new fixture object for each test, so the count starts at zero without a
    // reset.
    int desktopHostRequests_ = 0;
};

// One operation with its expected log on both kinds of thread. The name serves four purposes: the
// Java method, the entry in the engine's record, the text looked for in a warning and the test's
// name, so it must match the bridge's spelling exactly.
struct OperationCase {
    const char* name;
    // A plain function pointer is enough because the operations are static, and it can be passed
    // to runOnNewThread as it is.
    void (*call)();
    Lines mainThread;  ///< log lines from the thread that is already attached
    Lines newThread;   ///< log lines from a thread the bridge has to attach
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

// The texts are compared literally and in order. On a new thread "Status: 0" gives way to three
// lines, "Status 2: 0", "Status isAttached: 1" and "Status: -2", where -2 is the value of
// JNI_EDETACHED. TakeCamera is the exception: it has no "Status:" line on either thread and gains
// just "Status 2: 0".
const OperationCase kOperations[] = {
    {"IntertialCall_Video", &game::InterfaceJNI::IntertialCall_Video,
     {"Status: 0", "jClass Located?", "What---", "mID: 1", "Finish"},
     {"Status 2: 0", "Status isAttached: 1", "Status: -2", "jClass Located?", "What---", "mID: 1", "Finish"}},
    {"BannerShow_Footer", &game::InterfaceJNI::BannerShow_Footer,
     {"Static AdsCall", "Status: 0", "jClass Located?", "What---", "mID: 1", "Finish"},
     {"Static AdsCall", "Status 2: 0", "Status isAttached: 1", "Status: -2", "jClass Located?", "What---", "mID: 1",
      "Finish"}},
    {"BannerShow_Header", &game::InterfaceJNI::BannerShow_Header,
     {"Static AdsCall", "Status: 0", "jClass Located?", "What---", "mID: 1", "Finish"},
     {"Static AdsCall", "Status 2: 0", "Status isAttached: 1", "Status: -2", "jClass Located?", "What---", "mID: 1",
      "Finish"}},
    {"BannerHide", &game::InterfaceJNI::BannerHide,
     {"Static AdsCall", "Status: 0", "jClass Located?", "What---", "mID: 1", "Finish"},
     {"Static AdsCall", "Status 2: 0", "Status isAttached: 1", "Status: -2", "jClass Located?", "What---", "mID: 1",
      "Finish"}},
    {"TakeCamera", &game::InterfaceJNI::TakeCamera,
     {"Static AdsCall", "mID: 1", "Finish"},
     {"Static AdsCall", "Status 2: 0", "mID: 1", "Finish"}},
    {"PostOnFaceBook", &game::InterfaceJNI::PostOnFaceBook,
     {"Static postMessageToFB", "Status: 0", "mID: 1", "Finish"},
     {"Static postMessageToFB", "Status 2: 0", "Status isAttached: 1", "Status: -2", "mID: 1", "Finish"}},
    {"PostOnTwitter", &game::InterfaceJNI::PostOnTwitter,
     {"Static postMessageToTweet", "Status: 0", "mID: 1", "Finish"},
     {"Static postMessageToTweet", "Status 2: 0", "Status isAttached: 1", "Status: -2", "mID: 1", "Finish"}},
    {"PostOnEmail", &game::InterfaceJNI::PostOnEmail,
     {"Status: 0", "jClass Located?", "mID: 1", "Finish"},
     {"Status 2: 0", "Status isAttached: 1", "Status: -2", "jClass Located?", "mID: 1", "Finish"}},
    {"MoreGame", &game::InterfaceJNI::MoreGame,
     {"Static postMessageEMail", "Status: 0", "jClass Located?", "mID: 1", "Finish"},
     {"Static postMessageEMail", "Status 2: 0", "Status isAttached: 1", "Status: -2", "jClass Located?", "mID: 1",
      "Finish"}},
};

class JvmBridgeOperation : public JvmFixture, public testing::WithParamInterface<OperationCase> {};

// Compares whole lists rather than searching them, so a second Java call, a repeated request or an
// extra log line fails as surely as a missing one.
TEST_P(JvmBridgeOperation, FromTheMainThreadCallsTheHostMethod) {
    const OperationCase& op = GetParam();
    engine::LogCapture capture;
    op.call();

    EXPECT_EQ(protocolLines(capture), op.mainThread);
    EXPECT_TRUE(warnings(capture).empty());
    // The "@main" suffix is the Java thread's name, which shows that the call stayed on the
    // calling thread.
    EXPECT_EQ(bridge_test::recordedCalls(), Lines{std::string(op.name) + "@main"});
    EXPECT_EQ(engine::hostRequests(), Lines{op.name});
    EXPECT_EQ(desktopHostRequests_, 0);
    EXPECT_FALSE(exceptionPending());
}

// The capture is opened on the main thread but must also collect what the worker logs. The
// statuses around the call show that the thread came in detached and left detached.
TEST_P(JvmBridgeOperation, FromANewThreadAttachesCallsAndDetaches) {
    const OperationCase& op = GetParam();
    engine::LogCapture capture;
    const auto [before, after] = runOnNewThread(op.call);

    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_EDETACHED) << "the bridge must detach the thread it attached";
    EXPECT_EQ(protocolLines(capture), op.newThread);
    const Lines calls = bridge_test::recordedCalls();
    // Stops the test here when the count is wrong, because calls[0] below would be out of range on
    // an empty list.
    ASSERT_EQ(calls.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest is a thread name chosen by the JVM, of which the next check demands just that it is
    // not "main".
    EXPECT_EQ(calls[0].rfind(std::string(op.name) + "@", 0), 0u) << calls[0];
    EXPECT_NE(calls[0], std::string(op.name) + "@main");
    EXPECT_EQ(engine::hostRequests(), Lines{op.name});
}

// The operation's name becomes part of the test's name, so table names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllOperations, JvmBridgeOperation, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

using JvmBridgeFailure = JvmFixture;

TEST_F(JvmBridgeFailure, AThrowingMethodIsClearedAndTheNextCallWorks) {
    // The host notes the call before it throws, which is why BannerHide still appears in
    // recordedCalls below.
    bridge_test::makeHostThrow("BannerHide");
    engine::LogCapture capture;
    game::InterfaceJNI::BannerHide();

    // Asked before recordedCalls, whose helper clears any exception when it ends and would hide
    // one the bridge had left.
    EXPECT_FALSE(exceptionPending());
    ASSERT_EQ(warnings(capture).size(), 1u);
    EXPECT_NE(warnings(capture)[0].find("BannerHide"), std::string::npos);
    EXPECT_EQ(protocolLines(capture).back(), "Finish");

    // A second request on the same thread would be refused if the first exception were still
    // pending. The warning count must then stay at one.
    game::InterfaceJNI::BannerShow_Header();
    EXPECT_EQ(bridge_test::recordedCalls(), (Lines{"BannerHide@main", "BannerShow_Header@main"}));
    EXPECT_EQ(warnings(capture).size(), 1u);
}

// The exception is raised on a thread the bridge attached itself, so the error path must clear it
// and still reach the detach. The later PostOnEmail on another thread brings the recorded calls to
// two.
TEST_F(JvmBridgeFailure, AThrowingMethodOnANewThreadStillDetaches) {
    bridge_test::makeHostThrow("PostOnTwitter");
    engine::LogCapture capture;
    const auto [before, after] = runOnNewThread(&game::InterfaceJNI::PostOnTwitter);

    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_EDETACHED);
    EXPECT_EQ(warnings(capture).size(), 1u);
    EXPECT_EQ(protocolLines(capture).back(), "Finish");
    runOnNewThread(&game::InterfaceJNI::PostOnEmail);
    EXPECT_EQ(bridge_test::recordedCalls().size(), 2u);
}

// ---- Someone else's exception pending on entry -----------------------------------------------

/// Throws a RuntimeException on `env`'s thread and leaves it pending; returns it (a local ref).
jthrowable throwForeignException(JNIEnv* env) {
    // The checks are EXPECT and not ASSERT because ASSERT returns without a value, which a
    // function that returns something cannot do.
    jclass runtime = env->FindClass("java/lang/RuntimeException");
    EXPECT_NE(runtime, nullptr);
    EXPECT_EQ(env->ThrowNew(runtime, "thrown by someone else"), 0);
    // ExceptionOccurred hands out a new local reference and leaves the exception pending.
    // DeleteLocalRef is one of the few JNI calls allowed in that state.
    jthrowable pending = env->ExceptionOccurred();
    env->DeleteLocalRef(runtime);
    return pending;
}

/// True when the exception pending on `env` is `thrown`; clears it.
bool stillPendingAndClear(JNIEnv* env, jthrowable thrown) {
    if (env->ExceptionCheck() != JNI_TRUE) return false;
    jthrowable now = env->ExceptionOccurred();
    // The exception is cleared before the comparison because IsSameObject may not be called while
    // one is pending. Comparing objects also catches a bridge that cleared the exception and threw
    // another in its place.
    env->ExceptionClear();
    const bool same = env->IsSameObject(now, thrown) == JNI_TRUE;
    env->DeleteLocalRef(now);
    return same;
}

class JvmBridgePendingException : public JvmFixture, public testing::WithParamInterface<OperationCase> {};

// The bridge must neither clear the exception nor call Java over it, since most JNI calls are not
// allowed in that state.
TEST_P(JvmBridgePendingException, IsLeftAloneLoggedOnceAndTheRequestIsNotMade) {
    const OperationCase& op = GetParam();
    JNIEnv* env = bridge_test::mainEnv();
    jthrowable thrown = throwForeignException(env);
    engine::LogCapture capture;
    op.call();

    // Comes first because it also clears the exception; recordedCalls below starts with FindClass,
    // which needs a thread with nothing pending.
    EXPECT_TRUE(stillPendingAndClear(env, thrown)) << "the caller's exception must still be pending, unchanged";
    env->DeleteLocalRef(thrown);
    const Lines said = warnings(capture);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(op.name), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("already pending"), std::string::npos) << said[0];
    const Lines protocol = protocolLines(capture);
    // "Finish" ends the log even when the host class or a method is missing, so its absence shows
    // that the request was given up earlier than in those cases.
    EXPECT_EQ(std::count(protocol.begin(), protocol.end(), "Finish"), 0);
    EXPECT_TRUE(bridge_test::recordedCalls().empty()) << "no call into Java with an exception pending";
    EXPECT_EQ(engine::hostRequests(), Lines{op.name}) << "the request is still on the record";
    EXPECT_EQ(desktopHostRequests_, 0);

    op.call();  // with nothing pending, the same request goes through
    // A list of exactly one call also proves that the refused request left nothing behind in Java.
    EXPECT_EQ(bridge_test::recordedCalls(), Lines{std::string(op.name) + "@main"});
    EXPECT_FALSE(exceptionPending());
}

INSTANTIATE_TEST_SUITE_P(AllOperations, JvmBridgePendingException, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

TEST_F(JvmBridgeFailure, PendingExceptionsOnSeveralThreadsStayEachOnItsOwnThread) {
    // Half the threads carry an exception of their own into every request; the others call
    // cleanly at the same time. Only the clean ones reach Java, and each pending exception is
    // still there, unchanged, when the thread gets control back.
    constexpr int kThreads = 8;
    // Of the 8 threads, 4 carry an exception, so over 20 rounds 4 * 20 = 80 requests are refused
    // and the other 80 reach Java.
    constexpr int kRounds = 20;
    std::atomic<int> keptPending{0};
    std::vector<std::thread> threads;
    engine::LogCapture capture;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &keptPending] {
            JNIEnv* env = nullptr;
            // The test attaches the thread itself, so the bridge meets an attached thread and must
            // leave it so: `env` is used in every round. A thread that cannot attach returns
            // early, and the totals below then fall short.
            if (bridge_test::jvm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
            for (int round = 0; round < kRounds; ++round) {
                const bool carrying = t % 2 == 0;
                jthrowable thrown = carrying ? throwForeignException(env) : nullptr;
                game::InterfaceJNI::PostOnEmail();
                if (carrying) {
                    if (stillPendingAndClear(env, thrown)) ++keptPending;
                    // A native thread has no Java frame whose return would free local references,
                    // so without this they would pile up until the detach.
                    env->DeleteLocalRef(thrown);
                }
            }
            // Whoever attached the thread detaches it; a native thread must not end while it is
            // still attached.
            bridge_test::jvm()->DetachCurrentThread();
        });
    }
    for (std::thread& thread : threads) thread.join();

    // All three totals are 80, so the 160 requests split evenly into those warned about and those
    // recorded by Java.
    EXPECT_EQ(keptPending.load(), kThreads / 2 * kRounds);
    EXPECT_EQ(bridge_test::recordedCalls().size(), static_cast<std::size_t>(kThreads / 2 * kRounds));
    EXPECT_EQ(warnings(capture).size(), static_cast<std::size_t>(kThreads / 2 * kRounds));
    EXPECT_FALSE(exceptionPending());
}

// Run with --host=partial: the host class has no MoreGame.
using JvmPartialHost = JvmFixture;

// A missing method shows as "mID: 0", yet the log still runs to "Finish". The failed lookup leaves
// a Java error pending, which the bridge has to clear before BannerShow_Footer can go through.
TEST_F(JvmPartialHost, AMissingMethodIsSkippedAndTheNextCallWorks) {
    engine::LogCapture capture;
    game::InterfaceJNI::MoreGame();

    EXPECT_EQ(protocolLines(capture),
              (Lines{"Static postMessageEMail", "Status: 0", "jClass Located?", "mID: 0", "Finish"}));
    EXPECT_EQ(warnings(capture).size(), 1u);
    EXPECT_FALSE(exceptionPending());
    EXPECT_TRUE(bridge_test::recordedCalls().empty());
    EXPECT_EQ(engine::hostRequests(), Lines{"MoreGame"});

    game::InterfaceJNI::BannerShow_Footer();
    EXPECT_EQ(bridge_test::recordedCalls(), Lines{"BannerShow_Footer@main"});
}

// The lookup fails after the attach, so this path too must come to the detach. TakeCamera then
// shows that the main thread was not affected.
TEST_F(JvmPartialHost, AMissingMethodOnANewThreadStillDetaches) {
    const auto [before, after] = runOnNewThread(&game::InterfaceJNI::MoreGame);
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_EDETACHED);
    game::InterfaceJNI::TakeCamera();
    EXPECT_EQ(bridge_test::recordedCalls(), Lines{"TakeCamera@main"});
}

// Run with --host=none: the class path holds no host class at all.
using JvmMissingHost = JvmFixture;

TEST_F(JvmMissingHost, EveryOperationIsSkippedWithoutAPendingException) {
    for (const OperationCase& op : kOperations) {
        SCOPED_TRACE(op.name);
        // A new capture for each turn keeps the counts below to one operation, while the engine's
        // request record grows through the whole loop and is compared with the table's size at the
        // end.
        engine::LogCapture capture;
        op.call();
        const Lines lines = protocolLines(capture);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Finish");
        EXPECT_EQ(capture.count("mID: 0"), 1u);
        EXPECT_EQ(capture.count("mID: 1"), 0u);
        EXPECT_EQ(capture.count("not found"), 1u);
        EXPECT_FALSE(exceptionPending());
    }
    EXPECT_EQ(engine::hostRequests().size(), std::size(kOperations));
    EXPECT_EQ(desktopHostRequests_, 0);
}

// Even without a class the line "jClass Located?" is written and "mID: 0" follows, so the order is
// that of a full run with a different mID.
TEST_F(JvmMissingHost, LogLinesKeepTheirOrder) {
    engine::LogCapture capture;
    game::InterfaceJNI::BannerShow_Footer();
    EXPECT_EQ(protocolLines(capture),
              (Lines{"Static AdsCall", "Status: 0", "jClass Located?", "What---", "mID: 0", "Finish"}));
    EXPECT_EQ(warnings(capture).size(), 2u);  // the cleared exception and the missing class
}

// Here the class lookup is what fails on the attached thread, one step earlier than in the
// missing-method test, and the thread must again end detached.
TEST_F(JvmMissingHost, ANewThreadStillDetaches) {
    const auto [before, after] = runOnNewThread(&game::InterfaceJNI::BannerShow_Header);
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_EDETACHED);
}

}  // namespace
