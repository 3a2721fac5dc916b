// Scene navigation: the first navigation starts the controller, later ones replace the running
// scene at the next frame with a fresh screen, a failed factory leaves the scene as it is, and
// textures of screens replaced earlier are dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/services/host_operations.h"
#include "engine/services/services.h"
#include "engine/scene/sprite.h"
#include "game/common/scene_manager.h"
#include "game/certificate/certificate.h"
#include "game/dressup/dressup.h"
#include "game/makeup/makeover.h"
#include "game/spa/game_layer2.h"
#include "game/title/main_menu.h"
#include "tests/game/app/game_test_fixture.h"
#include "tests/support/failing_layer_inits.h"

namespace {

using game::SceneManager;

class Navigation : public game_test::CleanGameTest {
protected:
    void SetUp() override {
        CleanGameTest::SetUp();
        useWindow(768, 1024);
    }
};

TEST_F(Navigation, TheFirstNavigationStartsTheControllerAtOnce) {
    auto& controller = engine::SceneController::instance();
    ASSERT_EQ(controller.getRunningScene(), nullptr);
    SceneManager::OnMainMenu();
    EXPECT_FALSE(controller.hasPendingScene());
    ASSERT_NE(controller.getRunningScene(), nullptr);
    EXPECT_EQ(controller.getRunningScene()->getChildren().size(), 1u);
    EXPECT_NE(runningScreen<game::MainMenu>(), nullptr);
}

TEST_F(Navigation, ALaterNavigationReplacesAtTheNextFrameWithAFreshScreen) {
    auto& controller = engine::SceneController::instance();
    SceneManager::OnMainMenu();
    game::MainMenu* first = runningScreen<game::MainMenu>();
    ASSERT_NE(first, nullptr);
    first->onNext(nullptr);
    first->onNext(nullptr);
    ASSERT_EQ(first->page, 2.0f);
    engine::Scene* firstScene = controller.getRunningScene();

    SceneManager::OnMainMenu();
    EXPECT_EQ(controller.getRunningScene(), firstScene) << "replacement must wait for the next frame";
    EXPECT_TRUE(controller.hasPendingScene());
    frames();
    EXPECT_NE(controller.getRunningScene(), firstScene);
    game::MainMenu* second = runningScreen<game::MainMenu>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->page, 0.0f);
}

TEST_F(Navigation, AFailedFactoryLeavesTheRunningScene) {
    auto& controller = engine::SceneController::instance();
    SceneManager::OnMainMenu();
    engine::Scene* scene = controller.getRunningScene();

    engine::LogCapture capture;
    testsupport::failNextLayerInits(1);
    SceneManager::OnMainMenu();
    EXPECT_FALSE(controller.hasPendingScene());
    frames(2);
    EXPECT_EQ(controller.getRunningScene(), scene);
    EXPECT_EQ(capture.textsWithTag("SceneManager").size(), 1u);

    // The failure was one-off: the next navigation works.
    SceneManager::OnMainMenu();
    frames();
    EXPECT_NE(controller.getRunningScene(), scene);
}

TEST_F(Navigation, AFailedFirstFactoryStartsNothing) {
    testsupport::failNextLayerInits(1);
    SceneManager::OnMainMenu();
    EXPECT_EQ(engine::SceneController::instance().getRunningScene(), nullptr);
    EXPECT_FALSE(engine::SceneController::instance().hasPendingScene());
}

TEST_F(Navigation, GoWithoutAScreenIsANoOp) {
    SceneManager::OnMainMenu();
    engine::Scene* scene = engine::SceneController::instance().getRunningScene();
    SceneManager::go(nullptr);
    frames();
    EXPECT_EQ(engine::SceneController::instance().getRunningScene(), scene);
}

TEST_F(Navigation, DropsTexturesNothingHoldsButKeepsTheScreensPictures) {
    auto& cache = engine::SceneController::instance().getTextureCache();
    SceneManager::OnMainMenu();
    cache.getTexture("Ipad_Menu.png");  // cached, held by nobody
    ASSERT_TRUE(cache.contains("Ipad_Menu.png"));

    SceneManager::OnMainMenu();
    EXPECT_FALSE(cache.contains("Ipad_Menu.png"));
    EXPECT_TRUE(cache.contains("Spa-ipad.png"));
    EXPECT_TRUE(cache.contains("BG-ipad.jpg"));
}

// Title, then make-up, then the make-up screen again (its reset): at the second navigation the
// title screen has been released, so its pictures go, while the outgoing make-up screen's stay.
TEST_F(Navigation, ASecondNavigationDropsThePicturesOfTheScreenReplacedBefore) {
    auto& cache = engine::SceneController::instance().getTextureCache();
    SceneManager::OnMainMenu();
    SceneManager::goMakeover();
    frames();
    ASSERT_NE(runningScreen<game::Makeover>(), nullptr);
    ASSERT_TRUE(cache.contains("Spa-ipad.png"));

    SceneManager::goMakeover();
    for (const char* title : {"BG-ipad.jpg", "Title-ipad.png", "Spa-ipad.png", "BT_Arrow_1-ipad.png"}) {
        EXPECT_FALSE(cache.contains(title)) << title;
    }
    for (const char* makeup : {"ipad_BG_8.jpg", "ipad_L_MO_Body2.png", "Ipad_Menu.png", "ipad_Lance_On.png"}) {
        EXPECT_TRUE(cache.contains(makeup)) << makeup;
    }
}

TEST_F(Navigation, SpaReplacesTheTitleScreen) {
    SceneManager::OnMainMenu();
    SceneManager::goFaceSpa();
    frames();
    EXPECT_NE(runningScreen<game::GameLayer2>(), nullptr);
}

TEST_F(Navigation, MakeoverReplacesTheTitleScreen) {
    SceneManager::OnMainMenu();
    SceneManager::goMakeover();
    frames();
    EXPECT_NE(runningScreen<game::Makeover>(), nullptr);
}

TEST_F(Navigation, DressupReplacesTheMakeoverAndItsResetIsAFreshOne) {
    SceneManager::OnMainMenu();
    SceneManager::goMakeover();
    frames();
    SceneManager::goDressup();
    frames();
    game::Dressup* first = runningScreen<game::Dressup>();
    ASSERT_NE(first, nullptr);
    first->onmnunext(nullptr);
    ASSERT_EQ(first->pageIndex, 1);

    SceneManager::goDressup();
    frames();
    game::Dressup* second = runningScreen<game::Dressup>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->pageIndex, 0);
}

TEST_F(Navigation, CertificateReplacesTheRunningScreen) {
    SceneManager::goMakeover();
    SceneManager::goCertificate();
    frames();
    EXPECT_NE(runningScreen<game::Certificate>(), nullptr);
}

}  // namespace

namespace {

using Lapse = engine::TimeLapseRecorder::State;

// The time-lapse's span: it starts when a play screen follows the title (whichever), a play screen
// following another or itself (a reset) carries on with the same one, and the certificate ends it
// with the time-lapse file beside the snapshot.
TEST_F(Navigation, TheTimeLapseRunsFromLeavingTheTitleToTheCertificate) {
    engine::TimeLapseRecorder& lapse = engine::timeLapse();
    struct Step {
        const char* name;
        void (*go)();
        Lapse expected;
        int framesKept;  // after a frame of its own is offered: a restart would keep 1
    };
    const Step steps[] = {
        {"title", &SceneManager::OnMainMenu, Lapse::Off, 0},
        {"title to make-up", &SceneManager::goMakeover, Lapse::Recording, 1},
        {"make-up to dress-up", &SceneManager::goDressup, Lapse::Recording, 2},
        {"dress-up reset", &SceneManager::goDressup, Lapse::Recording, 3},
        {"certificate", &SceneManager::goCertificate, Lapse::Finished, 4},
    };
    // No front end offers frames here: each step offers one as a front end would, a different
    // picture each, half a second apart.
    uint8_t shade = 10;
    for (const Step& step : steps) {
        step.go();
        frames(30);
        engine::Image frame(8, 8);
        std::fill(frame.pixels.begin(), frame.pixels.end(), shade += 10);
        lapse.offerFrame(frame, engine::SceneController::instance().totalTime());
        EXPECT_EQ(lapse.state(), step.expected) << step.name;
        EXPECT_EQ(lapse.frameCount(), step.framesKept) << step.name;
    }
    EXPECT_TRUE(engine::fileExists(engine::joinPath(engine::writableDirectory(), engine::kTimeLapseFileName)));
}

TEST_F(Navigation, LeavingTheTitleAgainStartsANewTimeLapse) {
    engine::TimeLapseRecorder& lapse = engine::timeLapse();
    SceneManager::OnMainMenu();
    frames();
    SceneManager::goFaceSpa();
    frames();
    engine::Image frame(8, 8);
    lapse.offerFrame(frame, engine::SceneController::instance().totalTime());
    ASSERT_EQ(lapse.frameCount(), 1);
    SceneManager::goCertificate();
    frames();
    lapse.offerFrame(frame, engine::SceneController::instance().totalTime());
    ASSERT_EQ(lapse.state(), Lapse::Finished);
    SceneManager::OnMainMenu();
    frames();
    EXPECT_EQ(lapse.state(), Lapse::Finished) << "the ended one waits on the title";
    SceneManager::goDressup();
    frames();
    EXPECT_EQ(lapse.state(), Lapse::Recording);
    EXPECT_EQ(lapse.frameCount(), 0);
}

}  // namespace
