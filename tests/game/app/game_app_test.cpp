// Start-up: the device profile from the window size, the first-run seeding of the sound setting,
// the game state after launch, the fallback view, the context attributes, background and
// foreground, the init hook and the state reported to dumps.
#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "engine/base/log.h"
#include "engine/scene/field_report.h"
#include "engine/services/settings_store.h"
#include "game/app/game_app.h"
#include "game/common/shared_audio.h"
#include "game/common/snapshot_capture.h"
#include "game/title/main_menu.h"
#include "tests/game/app/game_test_fixture.h"

namespace {

using game_test::CleanGameTest;

// The fixture's reset leaves deviceCheck at 0, so an expected 0 means the launch did not pick the
// tall-phone profile, while 5 means it did.
struct WindowCase {
    float width;
    float height;
    int32_t expectedDeviceCheck;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// WindowCase. Failures then show the size instead of raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

// CleanGameTest is already a testing::Test, so only the parameter interface is added. Deriving
// from TestWithParam as well would bring in a second Test base.
class DeviceProfile : public CleanGameTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(DeviceProfile, IsDecidedFromTheExactWindowSize) {
    const WindowCase& c = GetParam();
    // The view has to be in place before the launch, which otherwise makes one of its own.
    useWindow(c.width, c.height);
    EXPECT_TRUE(launch());
    EXPECT_EQ(deviceCheck, c.expectedDeviceCheck);
    EXPECT_EQ(LevelIndex, 1);
    EXPECT_NE(runningScreen<game::MainMenu>(), nullptr);
}

// 320x568 and 640x1136 match in either orientation. One unit more (641x1136) or half a unit less
// (319.5x568) already gives 0. 568x568 shows that both sides must match, and 750x1334 that having
// nearly the same proportions is not enough.
INSTANTIATE_TEST_SUITE_P(Windows, DeviceProfile,
                         testing::Values(WindowCase{320, 568, 5}, WindowCase{568, 320, 5}, WindowCase{640, 1136, 5},
                                         WindowCase{1136, 640, 5}, WindowCase{641, 1136, 0},
                                         WindowCase{640, 1137, 0}, WindowCase{1136, 641, 0},
                                         WindowCase{319.5f, 568, 0}, WindowCase{568, 568, 0},
                                         WindowCase{750, 1334, 0}, WindowCase{1080, 1920, 0},
                                         WindowCase{768, 1024, 0}, WindowCase{1536, 2048, 0}),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             // Test names may not hold a decimal point, so sizes are written in
                             // tenths: 319.5 by 568 becomes 3195x5680, which keeps the half
                             // visible and apart from 3200x5680.
                             std::string name = std::to_string(static_cast<int>(info.param.width * 10)) + "x" +
                                                std::to_string(static_cast<int>(info.param.height * 10));
                             return name;
                         });

using StartUp = CleanGameTest;

TEST_F(StartUp, ANonTallWindowLeavesTheProfileAsItWas) {
    // Set by hand before the launch, so a launch that wrote 0 for other windows would be caught
    // here.
    deviceCheck = game::kTallPhoneProfile;
    useWindow(768, 1024);
    launch();
    EXPECT_EQ(deviceCheck, game::kTallPhoneProfile);
}

TEST_F(StartUp, TheProfileIsNotRevisedWhenTheViewChangesSize) {
    useWindow(640, 1136);
    launch();
    engine::SceneController::instance().getView()->setFrameSize({768, 1024});
    frames(3);
    EXPECT_EQ(deviceCheck, game::kTallPhoneProfile);
}

TEST_F(StartUp, WithoutAViewMakesMyGameAndShowsTheTitleAtOnce) {
    auto& controller = engine::SceneController::instance();
    // Both settings start at values the launch must change, so the checks below cannot pass on
    // leftovers.
    controller.setDisplayStats(true);
    controller.setAnimationInterval(0.5);
    ASSERT_EQ(controller.getView(), nullptr);

    EXPECT_TRUE(launch());
    ASSERT_NE(controller.getView(), nullptr);
    EXPECT_EQ(controller.getView()->name(), "My Game");
    EXPECT_FALSE(controller.isDisplayStats());
    // An exact comparison: the interval must be the double 1.0 / 60.0 itself, not a rounded or
    // float value.
    EXPECT_EQ(controller.getAnimationInterval(), 1.0 / 60.0);
    // The first navigation starts the controller: no frame is needed to show the title.
    EXPECT_FALSE(controller.hasPendingScene());
    EXPECT_NE(runningScreen<game::MainMenu>(), nullptr);
    EXPECT_EQ(deviceCheck, 0);
    EXPECT_EQ(LevelIndex, 1);
}

TEST_F(StartUp, KeepsTheViewThePlatformMade) {
    useWindow(1536, 2048);
    launch();
    // useWindow names its view "test"; finding "My Game" here would mean the launch had replaced
    // it.
    EXPECT_EQ(engine::SceneController::instance().getView()->name(), "test");
    EXPECT_EQ(engine::SceneController::instance().getWinSize(), engine::Size(1536, 2048));
}

TEST_F(StartUp, AsksForEightBitColourDepth24Stencil8) {
    // Starts from a different format in every field, so each of the six values compared below must
    // have been written by the call.
    engine::View::setContextAttributes({5, 6, 5, 0, 16, 0});
    app().initContextAttributes();
    EXPECT_EQ(engine::View::contextAttributes(), (engine::ContextAttributes{8, 8, 8, 8, 24, 8}));
}

TEST_F(StartUp, BackgroundStopsAndForegroundRestartsFramesLeavingTheMusicAlone) {
    useWindow(768, 1024);
    launch();
    auto& controller = engine::SceneController::instance();
    auto& music = recordingAudio();
    // Taken after the launch and compared later, so the test does not depend on which music state
    // the launch ends in.
    const auto stateBefore = music.musicState();
    const int startsBefore = music.musicStarts();

    app().applicationDidEnterBackground();
    EXPECT_FALSE(controller.isAnimating());
    const long long framesBefore = controller.frameCount();
    // The main loop is still called five times here; the controller itself must ignore the calls
    // while stopped.
    frames(5);
    EXPECT_EQ(controller.frameCount(), framesBefore);
    EXPECT_EQ(music.musicState(), stateBefore);

    app().applicationWillEnterForeground();
    EXPECT_TRUE(controller.isAnimating());
    frames(2);
    // Exactly two more: the five calls made while stopped are not caught up on.
    EXPECT_EQ(controller.frameCount(), framesBefore + 2);
    EXPECT_EQ(music.musicState(), stateBefore);
    // The state alone could not tell music left playing from music started afresh; the count of
    // starts can.
    EXPECT_EQ(music.musicStarts(), startsBefore);
}

TEST_F(StartUp, LevelIndexIsOneAfterEveryLaunch) {
    useWindow(768, 1024);
    launch();
    EXPECT_EQ(LevelIndex, 1);
    relaunchOn(640, 1136);
    EXPECT_EQ(LevelIndex, 1);
}

TEST_F(StartUp, ReportsTheNineGameStateValuesByName) {
    useWindow(640, 1136);
    launch();
    // Set after the launch, with different numbers, so that swapped names would show: SineLipIndex
    // must give 7 while LipIndex stays 0.
    EyeIndex = 3;
    SineLipIndex = 7;
    engine::FieldReport report;
    engine::reportState(report);
    const char* names[] = {"deviceCheck", "EyeIndex", "LevelIndex", "SineLipIndex", "EyeBrowIndex",
                           "EyeBackIndex", "EyeBorderIndex", "ChickIndex", "LipIndex"};
    // A missing name fails the test and yields -1, which no check expects. An entry holding a type
    // other than int64_t makes std::get throw, which also fails the test.
    auto valueOf = [&](const std::string& name) -> int64_t {
        for (const auto& [key, value] : report.entries()) {
            if (key == name) return std::get<int64_t>(value);
        }
        ADD_FAILURE() << name << " not reported";
        return -1;
    };
    // The results are dropped on purpose; the lookup itself fails for a name that is not reported.
    for (const char* name : names) valueOf(name);
    // With nine different names found above, a count of nine rules out extra and duplicate
    // entries.
    EXPECT_EQ(report.entries().size(), 9u);
    EXPECT_EQ(valueOf("deviceCheck"), 5);
    EXPECT_EQ(valueOf("LevelIndex"), 1);
    EXPECT_EQ(valueOf("EyeIndex"), 3);
    EXPECT_EQ(valueOf("SineLipIndex"), 7);
    EXPECT_EQ(valueOf("LipIndex"), 0);
}

using InitHook = CleanGameTest;

TEST_F(InitHook, LogsUnderMainAndMakesOneGameApp) {
    // Must exist before the first call, or that call's line would be missing from the count of
    // two.
    engine::LogCapture capture;
    glowparlourAppInit(nullptr, nullptr);
    engine::Application* first = engine::Application::instance();
    // The fixture's app() runs the hook on every use, so a repeated call has to keep the
    // application already made.
    glowparlourAppInit(nullptr, nullptr);
    EXPECT_EQ(engine::Application::instance(), first);
    EXPECT_NE(dynamic_cast<game::GameApp*>(first), nullptr);

    std::size_t mainLines = 0;
    for (const engine::LogLine& line : capture.lines()) {
        if (line.tag != "main") continue;
        ++mainLines;
        EXPECT_EQ(line.level, engine::LogLevel::Debug);
    }
    EXPECT_EQ(mainLines, 2u);  // one per call
}

// The sound setting over launches: seeded on the first run only, so a player's "off" survives.
struct SoundLaunchCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // When false, nothing is written before the launch and the two "before" values are ignored.
    bool fileExists;
    bool soundFirstBefore;
    bool soundOnBefore;
    bool soundOnAfter;
};

void PrintTo(const SoundLaunchCase& c, std::ostream* os) { *os << c.name; }

class SoundSetting : public CleanGameTest, public testing::WithParamInterface<SoundLaunchCase> {};

TEST_P(SoundSetting, IsSeededOnTheFirstRunOnly) {
    const SoundLaunchCase& c = GetParam();
    if (c.fileExists) {
        engine::settings().setBool(game::kSoundFirstKey, c.soundFirstBefore);
        engine::settings().setBool(game::kSoundOnKey, c.soundOnBefore);
        // Written out and then reopened, so the launch meets these values as a later process
        // would, read from the file.
        ASSERT_TRUE(engine::settings().flush());
        engine::reopenSettings();
    }
    useWindow(768, 1024);
    launch();
    EXPECT_TRUE(engine::settings().getBool(game::kSoundFirstKey));
    EXPECT_EQ(engine::settings().getBool(game::kSoundOnKey), c.soundOnAfter);

    // What start-up wrote is on disk: a later launch reads the same.
    relaunchOn(768, 1024);
    EXPECT_TRUE(engine::settings().getBool(game::kSoundFirstKey));
    EXPECT_EQ(engine::settings().getBool(game::kSoundOnKey), c.soundOnAfter);
}

// The marker decides, not the file's presence: with sound off and the marker false, the launch
// turns sound on; with sound off and the marker true, it stays off.
INSTANTIATE_TEST_SUITE_P(Launches, SoundSetting,
                         testing::Values(SoundLaunchCase{"FreshInstall", false, false, false, true},
                                         SoundLaunchCase{"MarkerAbsentSoundOff", true, false, false, true},
                                         SoundLaunchCase{"LaterLaunchSoundOff", true, true, false, false},
                                         SoundLaunchCase{"LaterLaunchSoundOn", true, true, true, true}),
                         [](const testing::TestParamInfo<SoundLaunchCase>& info) { return info.param.name; });

TEST_F(StartUp, TheMusicIsStartedAndPausedOnALaterLaunchWithSoundOff) {
    useWindow(768, 1024);
    launch();
    engine::settings().setBool(game::kSoundOnKey, false);
    // relaunchOn reads the settings file again, so the "off" has to reach the disk first.
    engine::settings().flush();

    relaunchOn(768, 1024);
    EXPECT_FALSE(engine::settings().getBool(game::kSoundOnKey));
    EXPECT_EQ(recordingAudio().musicFile(), game::kBackgroundMusic);
    // Paused with the file set shows the music was started and then held, not skipped.
    EXPECT_EQ(recordingAudio().musicState(), engine::RecordingAudioEngine::MusicState::Paused);
}

// The number after ".tmp-" is the writer's process id, which decides whether a temporary is a
// leftover.
TEST_F(StartUp, RemovesTheSnapshotTemporariesOfAKilledSaveAndKeepsTheSnapshot) {
    const std::string snapshot = game::snapshotPath();
    const std::string stale = snapshot + ".tmp-2147483647-0-0";  // no process has that id
    // Uses this test's own id, a process certain to be running during the launch.
    const std::string live = snapshot + ".tmp-" + std::to_string(::getpid()) + "-7-0";
    // Each stream is a temporary that closes at the end of its statement, so all three files are
    // complete before the launch looks for them.
    for (const std::string& path : {snapshot, stale, live}) std::ofstream(path) << "picture";
    useWindow(768, 1024);
    launch();
    EXPECT_FALSE(std::filesystem::exists(stale)) << "a killed save's leftover goes at the next start";
    EXPECT_TRUE(std::filesystem::exists(live)) << "a running writer's temporary stays";
    EXPECT_TRUE(std::filesystem::exists(snapshot));
}

}  // namespace
