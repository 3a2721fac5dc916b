// Test fixture for the play screens and their toolbar: a clean game (the engine's and the game's
// process-wide reset, a private writable directory, the generated assets) with a view of a chosen
// size, and helpers that show a screen as navigation would, press items and drag fingers through
// queued touches, and run frames on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/runtime/view.h"
#include "engine/scene/scene.h"
#include "engine/services/host.h"
#include "engine/services/recording_audio_engine.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "game/common/game_state.h"
#include "game/common/shared_audio.h"
#include "game/makeup/makeover.h"
#include "tests/game/app/game_test_fixture.h"

namespace glowtest {

inline constexpr double kFrame = 1.0 / 60.0;

class PlayScreenTest : public game_test::CleanGameTest {
protected:
    void SetUp() override { startEngine({768.0f, 1024.0f}); }

    /// A fresh game (and a fresh private writable directory) whose window is `window`.
    void startEngine(engine::Size window) {
        CleanGameTest::SetUp();
        engine::SceneController::instance().setView(engine::View::create("test", window));
        window_ = window;
    }

    /// Stores the sound setting as a previous launch would have left it.
    void storeSoundOn(bool on) {
        engine::settings().setBool(game::kSoundOnKey, on);
        ASSERT_TRUE(engine::settings().flush());
    }

    /// Builds a screen by its factory and runs it in a scene, as navigation would.
    template <class Screen>
    std::shared_ptr<Screen> show() {
        auto screen = Screen::create();
        EXPECT_NE(screen, nullptr);
        auto scene = engine::Scene::create();
        scene->addChild(screen);
        engine::SceneController::instance().runWithScene(scene);
        return screen;
    }
    std::shared_ptr<game::Makeover> showMakeover() { return show<game::Makeover>(); }

    void runFrames(int n) {
        for (int i = 0; i < n; ++i) engine::SceneController::instance().mainLoop(kFrame);
    }
    void runSeconds(double seconds) { runFrames(static_cast<int>(std::lround(seconds / kFrame))); }

    /// View-space point (origin top-left, y down) of a node's position.
    engine::Vec2 viewPointOf(const engine::Node* node) const {
        engine::Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                               : node->getPosition();
        return {world.x, window_.height - world.y};
    }

    /// Queues a finger down and up on a node; delivered at the next frame.
    void queueTap(const engine::Node* node, int id = 0) { queueTapAt(viewPointOf(node), id); }
    void queueTapAt(engine::Vec2 viewPoint, int id = 0) {
        auto& touches = engine::SceneController::instance().getTouchDispatcher();
        touches.queueTouch(engine::TouchPhase::Began, id, viewPoint);
        touches.queueTouch(engine::TouchPhase::Ended, id, viewPoint);
    }
    /// A finger put down at `from`, moved in `steps` equal steps (one frame each) to `to` and lifted
    /// there; view-space points.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10, int id = 0) {
        auto& touches = engine::SceneController::instance().getTouchDispatcher();
        touches.queueTouch(engine::TouchPhase::Began, id, from);
        runFrames(1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            touches.queueTouch(engine::TouchPhase::Moved, id, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            runFrames(1);
        }
        touches.queueTouch(engine::TouchPhase::Ended, id, to);
        runFrames(1);
    }

    /// Presses a node with a touch and runs the frame that delivers it.
    void tap(const engine::Node* node) {
        queueTap(node);
        runFrames(1);
    }

    engine::RecordingAudioEngine& recorder() {
        auto* r = dynamic_cast<engine::RecordingAudioEngine*>(&engine::audio());
        EXPECT_NE(r, nullptr);
        return *r;
    }
    int clicksPlayed() {
        int n = 0;
        for (const auto& e : recorder().playedEffects()) n += e.file == game::kClickSound ? 1 : 0;
        return n;
    }
    static int hostRequestCount(const std::string& operation) {
        int n = 0;
        for (const auto& r : engine::hostRequests()) n += r == operation ? 1 : 0;
        return n;
    }

    engine::Size window_{};
};

}  // namespace glowtest
