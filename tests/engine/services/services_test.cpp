// The service locator: headless recorders and the seeded random source by default, installed
// services in their place, the writable directory and its settings store, the host request log,
// the state reporter, and the scratch writable directory each test reset gives. (The engine's reset
// of them all is tested with the process state.)
#include "engine/services/services.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

#include "engine/base/paths.h"
#include "engine/base/random_source.h"
#include "engine/services/audio_engine.h"
#include "engine/services/host.h"
#include "engine/services/host_vm.h"
#include "engine/services/message_box.h"
#include "engine/services/recording_audio_engine.h"
#include "engine/services/settings_store.h"
#include "test_support.h"

namespace {

using servicetest::ScratchDirectory;

// Drives the engine's process-wide services through their free functions and checks what each
// swap, reset or switch leaves behind. Audio, message box, host and random source share one
// pattern: an install call takes ownership of a replacement, and null brings the default back. The
// writable directory is made when first asked for, and the settings store follows it. Host
// requests go into one bounded log shared by threads. Each test leans on the engine reset before
// it, so it can expect defaults at its start.
class ServicesTest : public servicetest::CleanEngineTest {};

/// An audio engine that is not the recorder, to see installation take effect.
class SilentAudio : public engine::AudioEngine {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void stopBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
};

bool isDirectory(const std::string& path) { return std::filesystem::is_directory(path); }

TEST_F(ServicesTest, RecordersAreInstalledAtLaunchAndRecord) {
    ASSERT_NE(engine::recordingAudio(), nullptr);
    ASSERT_NE(engine::recordingMessageBox(), nullptr);
    EXPECT_EQ(engine::recordingAudio(), &engine::audio());

    engine::audio().playBackgroundMusic("Glow_Parlour.mp3", true);
    engine::messageBox().show("Image Saved SUccessfully", "");
    engine::recordHostRequest("TakeCamera");
    ASSERT_EQ(engine::recordingMessageBox()->shown().size(), 1u);
    EXPECT_EQ(engine::recordingMessageBox()->shown()[0].first, "Image Saved SUccessfully");
    EXPECT_EQ(engine::recordingAudio()->musicStarts(), 1);
    EXPECT_EQ(engine::hostRequests(), std::vector<std::string>{"TakeCamera"});
}

TEST_F(ServicesTest, InstalledServicesReplaceTheRecordersAndNullPutsThemBack) {
    engine::installAudio(std::make_unique<SilentAudio>());
    EXPECT_EQ(engine::recordingAudio(), nullptr);
    EXPECT_EQ(engine::audio().playEffect("x.mp3", false, 1, 0, 1), 0u);
    engine::installAudio(nullptr);
    ASSERT_NE(engine::recordingAudio(), nullptr);

    // The count lives in the test because installation moves the box into the engine. It has to
    // outlive the box, which the null installation further down takes out of use before the
    // function ends.
    struct CountingBox : engine::MessageBox {
        int* shows;
        explicit CountingBox(int* n) : shows(n) {}
        void show(const std::string&, const std::string&) override { ++*shows; }
    };
    int shows = 0;
    engine::installMessageBox(std::make_unique<CountingBox>(&shows));
    EXPECT_EQ(engine::recordingMessageBox(), nullptr);
    engine::messageBox().show("t", "x");
    EXPECT_EQ(shows, 1);

    struct CountingHost : engine::Host {
        std::vector<std::string>* handled;
        explicit CountingHost(std::vector<std::string>* h) : handled(h) {}
        void handle(engine::HostOperation operation) override { handled->push_back(engine::hostOperationName(operation)); }
    };
    std::vector<std::string> handled;
    engine::installHost(std::make_unique<CountingHost>(&handled));
    engine::host().handle(engine::HostOperation::MoreGame);
    EXPECT_EQ(handled, std::vector<std::string>{"MoreGame"});

    engine::installMessageBox(nullptr);
    engine::installHost(nullptr);
    EXPECT_NE(engine::recordingMessageBox(), nullptr);
    engine::host().handle(engine::HostOperation::MoreGame);
    EXPECT_EQ(handled.size(), 1u);

    struct FixedRandom : engine::RandomSource {
        uint32_t next() override { return 7; }
    };
    const uint32_t launchFirst = engine::SeededRandomSource().next();
    // Matches only while nothing has drawn since the reset. This draw also moves the source on to
    // its second number, so the last check can tell a restart from a continuation.
    EXPECT_EQ(engine::randomSource().next(), launchFirst);
    engine::installRandomSource(std::make_unique<FixedRandom>());
    EXPECT_EQ(engine::randomSource().next(), 7u);
    engine::installRandomSource(nullptr);
    EXPECT_EQ(engine::randomSource().next(), launchFirst) << "the seeded source again, at its launch seed";
}

TEST_F(ServicesTest, EveryTestResetGivesAFreshScratchWritableDirectory) {
    const std::string first = engine::writableDirectory();
    ASSERT_TRUE(isDirectory(first));
    servicetest::writeFile(engine::joinPath(first, "IMAGE.png"), "old snapshot");
    EXPECT_EQ(engine::writableDirectory(), first);  // stable until the next reset

    testsupport::resetEngine();
    const std::string second = engine::writableDirectory();
    EXPECT_NE(second, first);
    EXPECT_TRUE(isDirectory(second));
    EXPECT_FALSE(std::filesystem::exists(first));  // the previous scratch directory is gone
    EXPECT_TRUE(std::filesystem::is_empty(second));
    EXPECT_NE(second, engine::defaultWritableDirectory());
}

TEST_F(ServicesTest, ASetWritableDirectoryIsMadeOnFirstUse) {
    ScratchDirectory dir;
    // Two levels that do not exist yet: both data and glowparlour have to be made, not just the
    // last one.
    const std::string nested = dir.file("data/glowparlour");
    engine::setWritableDirectory(nested);
    EXPECT_FALSE(std::filesystem::exists(nested));  // not before it is used
    EXPECT_EQ(engine::writableDirectory(), nested);
    EXPECT_TRUE(isDirectory(nested));
}

TEST_F(ServicesTest, SettingsLiveInTheWritableDirectoryAndReopenFromTheFile) {
    ScratchDirectory dir;
    engine::setWritableDirectory(dir.path());
    EXPECT_EQ(engine::settings().filePath(), dir.file(engine::SettingsStore::kFileName));
    engine::settings().setBool("SoundOn", true);
    engine::settings().setBool("isSoundFirst", true);
    // Drops the values held in memory and reads from disk again; no file was written, so SoundOn
    // falls back to false.
    engine::reopenSettings();
    EXPECT_FALSE(engine::settings().getBool("SoundOn"));  // never flushed: lost, as after a crash

    engine::settings().setBool("SoundOn", true);
    ASSERT_TRUE(engine::settings().flush());
    engine::reopenSettings();
    EXPECT_TRUE(engine::settings().getBool("SoundOn"));

    ScratchDirectory other;
    // No reopenSettings() here: the change of directory alone must switch stores. SoundOn was
    // flushed as true in the first directory, so a false below shows that the old store is no
    // longer in use.
    engine::setWritableDirectory(other.path());
    EXPECT_FALSE(engine::settings().getBool("SoundOn"));
    EXPECT_EQ(engine::settings().filePath(), other.file(engine::SettingsStore::kFileName));
}

struct EnvCase {
    const char* xdg;   // null: unset
    const char* home;  // null: unset
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EnvCase. The null checks matter because streaming a null char pointer is undefined.
void PrintTo(const EnvCase& c, std::ostream* os) {
    *os << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
}

// Environment variables belong to the whole process, so each case saves the two it changes and
// puts them back, or later tests would run with the last case's values.
class DefaultWritableDirectoryTest : public ServicesTest, public testing::WithParamInterface<EnvCase> {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        save("XDG_DATA_HOME", savedXdg_);
        save("HOME", savedHome_);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", savedXdg_);
        restore("HOME", savedHome_);
    }
    // Null removes the variable, which differs from setting it to an empty string; the cases below
    // try both. The final 1 lets setenv overwrite an existing value.
    static void set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    using Saved = std::optional<std::string>;
    // Copies the text, since the pointer from getenv may go stale at the next setenv. An unset
    // variable leaves the optional empty, and restore() then unsets it again.
    static void save(const char* name, Saved& out) {
        if (const char* v = std::getenv(name)) out = v;
    }
    static void restore(const char* name, const Saved& value) { set(name, value ? value->c_str() : nullptr); }
    Saved savedXdg_, savedHome_;
};

TEST_P(DefaultWritableDirectoryTest, FollowsXdgThenHome) {
    const EnvCase& c = GetParam();
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(engine::defaultWritableDirectory(), c.expected);
}

// Case by case: an absolute XDG path wins; its trailing slash must not give a double slash; with
// the variable unset, empty or relative, the path is built from HOME, so /home/ann becomes
// /home/ann/.local/share/glowparlour.
INSTANTIATE_TEST_SUITE_P(Environments, DefaultWritableDirectoryTest,
                         testing::Values(EnvCase{"/xdg/data", "/home/ann", "/xdg/data/glowparlour"},
                                         EnvCase{"/xdg/data/", "/home/ann", "/xdg/data/glowparlour"},
                                         EnvCase{nullptr, "/home/ann", "/home/ann/.local/share/glowparlour"},
                                         EnvCase{"", "/home/ann", "/home/ann/.local/share/glowparlour"},
                                         EnvCase{"relative/dir", "/home/ann",
                                                 "/home/ann/.local/share/glowparlour"}));

TEST_F(ServicesTest, HostRequestsFromManyThreadsAreAllKept) {
    // Leaves room under the limit so that no request is dropped and the exact count holds. With a
    // limit of 1000, each thread would record 1000 / 4 - 1 = 249, giving 4 * 249 + 1 = 997 in all.
    constexpr int kThreads = 4, kEach = static_cast<int>(engine::kMaxRecordedHostRequests) / kThreads - 1;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kEach; ++i) engine::recordHostRequest("BannerShow_Footer");
        });
    engine::recordHostRequest("TakeCamera");
    // Every worker has to finish before the log is read, or the count would depend on timing;
    // destroying a joinable thread would also end the process.
    for (auto& t : threads) t.join();
    const auto requests = engine::hostRequests();
    EXPECT_EQ(requests.size(), static_cast<std::size_t>(kThreads * kEach + 1));
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "TakeCamera"), 1);
    engine::clearHostRequests();
    EXPECT_TRUE(engine::hostRequests().empty());
}

TEST_F(ServicesTest, HostRequestsKeepTheLatestOnes) {
    // 250 past the limit: requests 0 to 249 fall out at the front, which leaves request 250 as the
    // oldest and total - 1 as the newest.
    const std::size_t total = engine::kMaxRecordedHostRequests + 250;
    for (std::size_t i = 0; i < total; ++i) engine::recordHostRequest("request " + std::to_string(i));
    const auto requests = engine::hostRequests();
    ASSERT_EQ(requests.size(), engine::kMaxRecordedHostRequests);
    EXPECT_EQ(requests.front(), "request 250");
    EXPECT_EQ(requests.back(), "request " + std::to_string(total - 1));
}

TEST_F(ServicesTest, StateReporterFillsReportsWhileSet) {
    engine::FieldReport empty;
    engine::reportState(empty);
    EXPECT_TRUE(empty.entries().empty());

    engine::setStateReporter([](engine::FieldReport& r) { r.add("LevelIndex", 1); });
    engine::FieldReport report;
    engine::reportState(report);
    ASSERT_EQ(report.entries().size(), 1u);
    EXPECT_EQ(report.entries()[0].first, "LevelIndex");

    engine::setStateReporter(nullptr);
    engine::FieldReport after;
    engine::reportState(after);
    EXPECT_TRUE(after.entries().empty());
}

TEST_F(ServicesTest, HostJavaVMIsHeldUntilCleared) {
    EXPECT_EQ(engine::hostJavaVM(), nullptr);
    // A made-up address, good only for comparing: nothing in this test follows it, and it is
    // cleared again before the test ends.
    auto* fake = reinterpret_cast<JavaVM_*>(0x1000);
    engine::setHostJavaVM(fake);
    EXPECT_EQ(engine::hostJavaVM(), fake);
    engine::setHostJavaVM(nullptr);
    EXPECT_EQ(engine::hostJavaVM(), nullptr);
}

}  // namespace
