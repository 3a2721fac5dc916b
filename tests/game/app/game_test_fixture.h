// A clean game for each test: the engine's process-wide reset (with a private writable directory,
// so settings start empty), the game's process-wide values at launch and the build tree's assets.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/render/texture_cache.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/runtime/view.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/services/host.h"
#include "engine/services/recording_audio_engine.h"
#include "engine/services/services.h"
#include "game/app/app_init.h"
#include "game/common/game_state.h"
#include "tests/support/clean_engine.h"

namespace game_test {

/// The game as a fresh process has it: the engine's reset composed with the game's own.
inline void resetGame() {
    testsupport::resetEngine();
    game::resetGameState();
}

class CleanGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGame();
        useGeneratedAssets();
    }
    void TearDown() override { resetGame(); }

    static void useGeneratedAssets() {
        engine::SceneController::instance().getTextureCache().setAssetsDirectory(GLOW_ASSETS_DIR);
    }

    static void useWindow(float width, float height) {
        engine::SceneController::instance().setView(engine::View::create("test", {width, height}));
    }

    /// The process's one GameApp, made by the init hook as the platform start-up would.
    static engine::Application& app() {
        glowparlourAppInit(nullptr, nullptr);
        return *engine::Application::instance();
    }

    /// Runs the start-up as the platform does after making the view.
    static bool launch() {
        app().initContextAttributes();
        return app().applicationDidFinishLaunching();
    }

    /// A later launch: the process state is gone, the disk stays (the settings file is read again).
    static void relaunchOn(float width, float height) {
        testsupport::restartEngine();
        game::resetGameState();
        useGeneratedAssets();
        useWindow(width, height);
        launch();
    }

    static void frames(int count = 1) {
        for (int i = 0; i < count; ++i) engine::SceneController::instance().mainLoop(1.0 / 60.0);
    }

    /// Touch down and up at a view point (origin top-left, y down), a frame after each.
    static void tap(engine::Vec2 viewPoint) {
        auto& touches = engine::SceneController::instance().getTouchDispatcher();
        touches.queueTouch(engine::TouchPhase::Began, 0, viewPoint);
        frames();
        touches.queueTouch(engine::TouchPhase::Ended, 0, viewPoint);
        frames();
    }

    /// The view point over a layer-space point of a full-window screen.
    static engine::Vec2 viewPointOf(engine::Vec2 layerPoint) {
        return {layerPoint.x, engine::SceneController::instance().getWinSize().height - layerPoint.y};
    }

    /// The screen shown by the running scene (its only child), or null.
    template <typename Screen = engine::Layer>
    static Screen* runningScreen() {
        engine::Scene* scene = engine::SceneController::instance().getRunningScene();
        if (scene == nullptr || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().front().get());
    }

    static engine::RecordingAudioEngine& recordingAudio() {
        return dynamic_cast<engine::RecordingAudioEngine&>(engine::audio());
    }
};

}  // namespace game_test
