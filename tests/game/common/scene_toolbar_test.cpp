// The play scenes' drawer toolbar: its build, the drawer moves and delayed hide, the sound switch,
// home and reset of the make-up copy, and the variants a scene can ask for (finish button, home
// without an advert). Driven through the make-up screen and a small probe layer.
#include <gtest/gtest.h>

#include <filesystem>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "game/common/layout_mapping.h"
#include "engine/services/message_box.h"
#include "game/common/play_scene.h"
#include "game/common/scene_toolbar.h"
#include "game/common/settings_save.h"
#include "game/support/play_screen_fixture.h"

namespace {

using glowtest::PlayScreenTest;
using Recorder = engine::RecordingAudioEngine;

// Lists the normal pictures in child order, back to front, so comparing the result also checks
// stacking: the last child is the front-most and takes a press first.
std::vector<std::string> pictures(const engine::Menu& menu) {
    std::vector<std::string> out;
    for (const auto& child : menu.getChildren()) out.push_back(child->pictureName());
    return out;
}

// Ordered by distance from the drawer button, home nearest; the tests index expectedY and openY by
// this order.
std::vector<engine::ImageMenuItem*> drawerItems(const game::SceneToolbar& t) {
    return {t.homeItem, t.resetItem, t.cameraItem, t.soundItem};
}

class SceneToolbarTest : public PlayScreenTest {};

TEST_F(SceneToolbarTest, FreshSceneShowsOnlyDrawerButtonAndArrowsWithItemsOnTheButton) {
    auto screen = showMakeover();
    const game::SceneToolbar& t = screen->toolbar;

    ASSERT_NE(t.menu, nullptr);
    EXPECT_EQ(t.menu->getParent(), screen.get());
    EXPECT_EQ(t.menu->getLocalZOrder(), INT_MAX);
    EXPECT_EQ(t.menu->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(pictures(*t.menu),
              (std::vector<std::string>{"Ipad_Home.png", "Ipad_Reset.png", "Ipad_Camera.png", "Ipad_Sound_Off.png",
                                        "Ipad_Menu.png", "Ipad_Arrow_1.png", "Ipad_Arrow_2.png"}));
    EXPECT_EQ(t.finishButton, nullptr);

    // The four drawer items exist from the start but are hidden, stacked behind the drawer button
    // at (60, 884), so the visible list is shorter than the child list.
    std::vector<std::string> shown;
    for (const auto& child : t.menu->getChildren()) {
        if (child->isVisible()) shown.push_back(child->pictureName());
        EXPECT_FLOAT_EQ(child->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(child->getScaleY(), 1.0f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Ipad_Menu.png", "Ipad_Arrow_1.png", "Ipad_Arrow_2.png"}));

    EXPECT_EQ(t.drawerButton->getPosition(), engine::Vec2(60, 884));
    EXPECT_EQ(t.nextArrow->getPosition(), engine::Vec2(710, 884));
    EXPECT_EQ(t.previousArrow->getPosition(), engine::Vec2(600, 884));
    for (auto* item : drawerItems(t)) EXPECT_EQ(item->getPosition(), engine::Vec2(60, 884));
    EXPECT_EQ(t.drawerOpen, 0);
    // Every item keeps the picture it was built with as its selected image.
    EXPECT_EQ(t.soundItem->selectedPictureName(), "Ipad_Sound_On.png");
}

struct DrawerCase {
    engine::Size window;
    float scale;
};

void PrintTo(const DrawerCase& c, std::ostream* os) { *os << c.window.width << "x" << c.window.height; }

// WithParamInterface adds the window parameter without a second testing::Test base, which
// PlayScreenTest already brings.
class DrawerPositionTest : public PlayScreenTest, public ::testing::WithParamInterface<DrawerCase> {};

TEST_P(DrawerPositionTest, OpenDrawerHangsFromTheButtonAndClosesBackOntoIt) {
    const DrawerCase c = GetParam();
    // The window has to be in place before showMakeover, since the toolbar's positions and scales
    // are worked out from it when the screen is built.
    startEngine(c.window);
    auto screen = showMakeover();
    game::SceneToolbar& t = screen->toolbar;
    const int clicksBefore = clicksPlayed();

    tap(t.drawerButton);
    EXPECT_EQ(clicksPlayed(), clicksBefore + 1);
    EXPECT_EQ(t.drawerOpen, 1);
    EXPECT_EQ(t.drawerButton->pictureName(), "Ipad_Menu_Off.png");
    EXPECT_EQ(t.drawerButton->selectedPictureName(), "Ipad_Menu.png");
    runSeconds(0.25);
    // Half-way down: still moving.
    EXPECT_GT(t.soundItem->getPositionY(), (884.0f - 4 * 90.0f) * c.scale);
    runSeconds(0.3);

    // Item k rests at 884 - 90 * (k + 1) in design units. On the doubled window home therefore
    // ends at 794 * 2 = 1588.
    const float expectedY[] = {794, 704, 614, 524};
    for (int k = 0; k < 4; ++k) {
        auto* item = drawerItems(t)[k];
        EXPECT_TRUE(item->isVisible());
        EXPECT_FLOAT_EQ(item->getPositionX(), 60.0f * c.scale) << "item " << k + 1;
        EXPECT_FLOAT_EQ(item->getPositionY(), expectedY[k] * c.scale) << "item " << k + 1;
        EXPECT_FLOAT_EQ(item->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(item->getScaleY(), c.scale);
    }
    EXPECT_FLOAT_EQ(t.homeItem->getPositionY() - t.resetItem->getPositionY(), 90.0f * c.scale);

    tap(t.drawerButton);
    EXPECT_EQ(t.drawerOpen, 0);
    EXPECT_EQ(t.drawerButton->pictureName(), "Ipad_Menu.png");
    // The two waits bracket the 0.5 s hide delay: 0.4 s after the close the items still show, at
    // 0.6 s they are hidden. drawerOpen and the button's picture change with the tap itself.
    runSeconds(0.4);
    for (auto* item : drawerItems(t)) EXPECT_TRUE(item->isVisible()) << "hidden before the timer";
    runSeconds(0.2);
    for (auto* item : drawerItems(t)) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(item->getPosition(), t.drawerButton->getPosition());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DrawerPositionTest,
                         ::testing::Values(DrawerCase{{768, 1024}, 1.0f}, DrawerCase{{1536, 2048}, 2.0f}));

// Times from the close: reopened at 0.2 s, items still visible at 0.4 s, hidden at 0.55 s.
// Reopening does not cancel the pending hide, so the drawer can count as open while its items are
// invisible.
TEST_F(SceneToolbarTest, HideTimerOfAQuickCloseStillFiresAfterReopening) {
    auto screen = showMakeover();
    game::SceneToolbar& t = screen->toolbar;
    tap(t.drawerButton);
    runSeconds(0.6);

    tap(t.drawerButton);  // close: the hide is due 0.5 s from here
    runSeconds(0.2);
    tap(t.drawerButton);  // reopen
    EXPECT_EQ(t.drawerOpen, 1);
    for (auto* item : drawerItems(t)) EXPECT_TRUE(item->isVisible());
    runSeconds(0.2);
    for (auto* item : drawerItems(t)) EXPECT_TRUE(item->isVisible());
    runSeconds(0.15);
    for (auto* item : drawerItems(t)) EXPECT_FALSE(item->isVisible()) << "the close's timer hides them";
    EXPECT_EQ(t.drawerOpen, 1);
    EXPECT_EQ(t.drawerButton->pictureName(), "Ipad_Menu_Off.png");
    // The reopen's moves outlast the close's and leave the items hanging open, though hidden.
    runSeconds(0.2);
    const float openY[] = {794, 704, 614, 524};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(drawerItems(t)[k]->getPosition(), engine::Vec2(60, openY[k])) << k + 1;

    // The next press runs the close branch.
    tap(t.drawerButton);
    // The toggle goes by drawerOpen, not by visibility: the flag was still 1, so this press takes
    // it to 0 although the items were already hidden.
    EXPECT_EQ(t.drawerOpen, 0);
    EXPECT_EQ(t.drawerButton->pictureName(), "Ipad_Menu.png");
}

// At the check 0.55 s have passed since the first close. A restarted timer would be due 0.5 s
// after the second close, at 0.7 s, and the items would still show.
TEST_F(SceneToolbarTest, SecondCloseWithinTheDelayDoesNotRestartTheHideTimer) {
    auto screen = showMakeover();
    game::SceneToolbar& t = screen->toolbar;
    tap(t.drawerButton);
    runSeconds(0.6);

    tap(t.drawerButton);  // first close
    runSeconds(0.1);
    tap(t.drawerButton);  // reopen
    runSeconds(0.1);
    tap(t.drawerButton);  // second close, 0.2 s after the first
    runSeconds(0.35);     // 0.55 s after the first close, 0.35 s after the second
    for (auto* item : drawerItems(t)) EXPECT_FALSE(item->isVisible());
}

TEST_F(SceneToolbarTest, SoundSwitchStoresTheSettingAndPausesOrResumesTheMusic) {
    storeSoundOn(true);
    auto screen = showMakeover();
    game::SceneToolbar& t = screen->toolbar;
    Recorder& audio = recorder();
    ASSERT_EQ(audio.musicState(), Recorder::MusicState::Playing);
    EXPECT_EQ(audio.musicFile(), "Glow_Parlour.mp3");
    EXPECT_TRUE(audio.musicLooping());
    EXPECT_EQ(audio.musicStarts(), 1);
    EXPECT_EQ(t.soundItem->pictureName(), "Ipad_Sound_On.png");

    // The sound item is hidden behind the drawer button until the drawer opens, so the test opens
    // it and waits for the moves to end before tapping.
    tap(t.drawerButton);
    runSeconds(0.6);
    const int clicksBefore = clicksPlayed();

    tap(t.soundItem);  // off
    EXPECT_EQ(clicksPlayed(), clicksBefore + 1);
    EXPECT_EQ(audio.musicState(), Recorder::MusicState::Paused);
    EXPECT_EQ(t.soundItem->pictureName(), "Ipad_Sound_Off.png");
    EXPECT_EQ(t.soundItem->selectedPictureName(), "Ipad_Sound_On.png");
    engine::reopenSettings();  // read back what was flushed to the file
    EXPECT_FALSE(engine::settings().getBool("SoundOn"));

    tap(t.soundItem);  // on: the paused music is started again
    EXPECT_EQ(clicksPlayed(), clicksBefore + 2);
    EXPECT_EQ(audio.musicState(), Recorder::MusicState::Playing);
    EXPECT_EQ(audio.musicStarts(), 2);
    EXPECT_EQ(t.soundItem->pictureName(), "Ipad_Sound_On.png");
    engine::reopenSettings();
    EXPECT_TRUE(engine::settings().getBool("SoundOn"));

    tap(t.soundItem);  // off again, then the music is reported playing by the time it is switched on
    // Resumed without going through the switch: the setting is off while the player reports music
    // playing. Switching on then starts nothing, and the count stays at 2.
    audio.resumeBackgroundMusic();
    ASSERT_TRUE(audio.isBackgroundMusicPlaying());
    tap(t.soundItem);
    EXPECT_EQ(audio.musicStarts(), 2) << "no second copy of the music";
    EXPECT_EQ(audio.musicState(), Recorder::MusicState::Playing);
    engine::reopenSettings();
    EXPECT_TRUE(engine::settings().getBool("SoundOn"));
}

TEST_F(SceneToolbarTest, ASoundChoiceThatCannotBeSavedIsToldOnceAndTheSwitchStillWorks) {
    storeSoundOn(true);
    auto screen = showMakeover();
    game::SceneToolbar& t = screen->toolbar;
    // A folder where the settings file goes: every flush fails, as on a full or read-only disk.
    std::filesystem::remove(engine::settings().filePath());
    // The file has to go first, as a directory cannot be created at a path that a file occupies.
    std::filesystem::create_directories(engine::settings().filePath());
    tap(t.drawerButton);
    runSeconds(0.6);
    tap(t.soundItem);  // off
    tap(t.soundItem);  // on
    EXPECT_EQ(recorder().musicState(), Recorder::MusicState::Playing);
    EXPECT_EQ(t.soundItem->pictureName(), "Ipad_Sound_On.png");
    using Shown = std::vector<std::pair<std::string, std::string>>;
    // Two taps mean two failing saves, yet one message. Comparing the whole list makes a repeat
    // fail as well as a wrong text.
    EXPECT_EQ(engine::recordingMessageBox()->shown(),
              (Shown{{game::kSettingsNotSavedTitle, game::kSettingsNotSavedText}}));
}

TEST_F(SceneToolbarTest, SoundCheckFollowsTheStoredSetting) {
    {
        SCOPED_TRACE("stored off");
        storeSoundOn(false);
        // The music is started by hand before the screen is shown, so Paused proves that building
        // the screen pauses a running track when the setting is off.
        engine::audio().playBackgroundMusic("Glow_Parlour.mp3", true);
        auto screen = showMakeover();
        EXPECT_EQ(recorder().musicState(), Recorder::MusicState::Paused);
        EXPECT_EQ(screen->toolbar.soundItem->pictureName(), "Ipad_Sound_Off.png");
    }
    {
        SCOPED_TRACE("stored on, music already playing");
        // A fresh engine starts the recorder's count again, so the single start expected below is
        // the direct playBackgroundMusic call and not one made by the screen.
        startEngine({768, 1024});
        storeSoundOn(true);
        engine::audio().playBackgroundMusic("Glow_Parlour.mp3", true);
        auto screen = showMakeover();
        EXPECT_EQ(recorder().musicState(), Recorder::MusicState::Playing);
        EXPECT_EQ(recorder().musicStarts(), 1) << "the running music is left alone";
        EXPECT_EQ(screen->toolbar.soundItem->pictureName(), "Ipad_Sound_On.png");
    }
}

TEST_F(SceneToolbarTest, MakeupResetRebuildsTheSceneWithoutTheVideoAdvert) {
    auto screen = showMakeover();
    tap(screen->toolbar.drawerButton);
    runSeconds(0.6);
    // Moved off the first page so that the 0 read from the new copy shows a rebuild rather than an
    // untouched screen.
    screen->pageIndex = 1;
    const int clicksBefore = clicksPlayed();

    tap(screen->toolbar.resetItem);
    EXPECT_EQ(clicksPlayed(), clicksBefore + 1);
    // The replacement scene is running after the next frame, hence one frame before looking it up.
    runFrames(1);
    auto* scene = engine::SceneController::instance().getRunningScene();
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(scene->getChildren().size(), 1u);
    auto* fresh = dynamic_cast<game::Makeover*>(scene->getChildren().front().get());
    ASSERT_NE(fresh, nullptr);
    // The test still holds the old copy, so the new one cannot have been given the same address.
    EXPECT_NE(fresh, screen.get());
    EXPECT_EQ(fresh->pageIndex, 0);
    EXPECT_EQ(fresh->toolbar.drawerOpen, 0);
    EXPECT_EQ(hostRequestCount("IntertialCall_Video"), 0);
}

TEST_F(SceneToolbarTest, MakeupHomeShowsTheTitleScreenAndAsksForTheVideoAdvert) {
    auto screen = showMakeover();
    tap(screen->toolbar.drawerButton);
    runSeconds(0.6);
    const int clicksBefore = clicksPlayed();

    tap(screen->toolbar.homeItem);
    EXPECT_EQ(clicksPlayed(), clicksBefore + 1);
    // Counted before a frame runs: the request is made while the press is handled, and the title
    // screen is looked up a frame later.
    EXPECT_EQ(hostRequestCount("IntertialCall_Video"), 1);
    runFrames(1);
    auto* scene = engine::SceneController::instance().getRunningScene();
    ASSERT_EQ(scene->getChildren().size(), 1u);
    auto* title = dynamic_cast<engine::Layer*>(scene->getChildren().front().get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->screenName(), "MainMenu");
}

// A stand-in for the other scenes' copies: the finish button of the dress-up scene and a home
// without the advert, as the spa and dress-up scenes use. Its table names only its own drawer and
// next handlers; home, reset, sound and the delayed hide are PlayScene's.
class ProbeScene : public game::PlayScene {
public:
    // The base init comes first, then the mapping, then the toolbar, whose positions and scales
    // come from that mapping: the finish button's design position (710, 884) becomes (1420, 1768)
    // on a 1536 x 2048 window.
    bool init() override {
        if (!engine::Layer::init()) return false;
        setUpLayout(engine::SceneController::instance().getWinSize(), game::kDressupRule);
        // Designated initialisers must follow the table's declaration order; entries not named
        // here keep their defaults.
        buildToolbar({.drawerButton = &ProbeScene::onmnmenu,
                      .next = &ProbeScene::onmnunext,
                      .resetTarget = [] { ++resetCalls; },
                      .hasFinishButton = true});
        return true;
    }
    void onmnmenu(engine::Node*) { toolbar.toggleDrawer(); }
    void onmnunext(engine::Node*) { ++nextPresses; }
    int nextPresses = 0;
    // Static so that the captureless resetTarget lambda can reach it. It outlives a probe, so the
    // test sets it to 0 before counting.
    static inline int resetCalls = 0;
};

TEST_F(SceneToolbarTest, FinishButtonVariantIsHiddenLastAndBoundToTheNextHandler) {
    startEngine({1536, 2048});
    // Held here as well as by the scene, so the toolbar reference t stays valid after the home
    // press at the end replaces the scene.
    auto probe = std::make_shared<ProbeScene>();
    ASSERT_TRUE(probe->init());
    auto scene = engine::Scene::create();
    scene->addChild(probe);
    engine::SceneController::instance().runWithScene(scene);
    game::SceneToolbar& t = probe->toolbar;

    ASSERT_NE(t.finishButton, nullptr);
    EXPECT_EQ(t.menu->getChildren().back().get(), t.finishButton);
    EXPECT_EQ(t.finishButton->pictureName(), "BT_Camera_PG_4-ipad.png");
    EXPECT_FALSE(t.finishButton->isVisible());
    // Twice (710, 884), which is the next arrow's place. The two share one spot, so the test hides
    // the arrow before it shows the finish button.
    EXPECT_EQ(t.finishButton->getPosition(), engine::Vec2(1420, 1768));
    EXPECT_FLOAT_EQ(t.finishButton->getScaleX(), 2.0f);

    // The scene shows it on its last page; the front-most item takes the press.
    t.nextArrow->setVisible(false);
    t.finishButton->setVisible(true);
    tap(t.finishButton);
    EXPECT_EQ(probe->nextPresses, 1);

    tap(t.drawerButton);
    runSeconds(0.6);
    ProbeScene::resetCalls = 0;
    tap(t.resetItem);
    EXPECT_EQ(ProbeScene::resetCalls, 1);
    // Without a disablemenu handler of its own, PlayScene's hides the items after a close.
    tap(t.drawerButton);
    runSeconds(0.6);
    for (auto* item : drawerItems(t)) EXPECT_FALSE(item->isVisible());

    tap(t.drawerButton);
    runSeconds(0.6);
    // This test does not store a sound setting itself, so it reads the current one first and
    // derives the expected picture from it: on before the tap means the Off picture after it.
    const bool soundWas = engine::settings().getBool("SoundOn");
    tap(t.soundItem);
    EXPECT_NE(engine::settings().getBool("SoundOn"), soundWas) << "PlayScene's sound switch";
    EXPECT_EQ(t.soundItem->pictureName(), soundWas ? "Ipad_Sound_Off.png" : "Ipad_Sound_On.png");

    tap(t.homeItem);
    EXPECT_EQ(hostRequestCount("IntertialCall_Video"), 0) << "only the make-up home asks for the advert";
    runFrames(1);
    auto* running = engine::SceneController::instance().getRunningScene();
    ASSERT_EQ(running->getChildren().size(), 1u);
    auto* title = dynamic_cast<engine::Layer*>(running->getChildren().front().get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->screenName(), "MainMenu") << "PlayScene's home";
}

}  // namespace
