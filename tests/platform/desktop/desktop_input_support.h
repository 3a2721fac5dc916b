// Helpers of the desktop input tests: SDL events built by hand (as SDL would deliver them to the
// window), where a device point shows in a window (worked out here independently of the front
// end), and a probe layer in a running scene that records every touch the game gets.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "platform/desktop/window_fit.h"
#include "tests/platform/platform_test_support.h"

namespace desktoptest {

inline SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = which;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event mouseMotion(int x, int y, bool leftHeld = true, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

/// A finger at fractions of the window, as SDL gives them with no logical size on the renderer.
inline SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event windowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

inline SDL_Event keyDown(SDL_Keycode key, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.key.keysym.mod = mod;
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    return e;
}

/// Where a device point shows in a window: the frame scaled by the smaller of the two ratios and
/// centred.
struct WindowView {
    platform::WindowSize device, window;

    double scale() const {
        return std::min(static_cast<double>(window.width) / device.width,
                        static_cast<double>(window.height) / device.height);
    }
    double left() const { return (window.width - device.width * scale()) / 2; }
    double top() const { return (window.height - device.height * scale()) / 2; }
    int windowX(double deviceX) const { return static_cast<int>(std::lround(left() + deviceX * scale())); }
    int windowY(double deviceY) const { return static_cast<int>(std::lround(top() + deviceY * scale())); }
    /// How far off a device point may come back after rounding to a window pixel.
    double tolerance() const { return 1.0 / scale() + 0.5; }
};

/// One touch as the game got it.
struct GameTouch {
    engine::TouchPhase phase;
    int id;
    engine::Vec2 at;
};

inline const char* phaseName(engine::TouchPhase p) {
    switch (p) {
        case engine::TouchPhase::Began: return "down";
        case engine::TouchPhase::Moved: return "move";
        case engine::TouchPhase::Ended: return "up";
        case engine::TouchPhase::Cancelled: return "cancel";
    }
    return "?";
}

inline std::string describe(const std::vector<GameTouch>& touches) {
    std::string s;
    for (const GameTouch& t : touches) {
        s += std::string(phaseName(t.phase)) + " " + std::to_string(t.id) + " (" + std::to_string(t.at.x) + ", " +
             std::to_string(t.at.y) + ")\n";
    }
    return s.empty() ? "nothing\n" : s;
}

/// A running scene whose one layer records every touch that reaches the game through the
/// engine's touch dispatcher.
class GameProbe {
public:
    GameProbe() {
        scene_ = engine::Scene::create();
        engine::SceneController::instance().runWithScene(scene_);
        layer_ = std::make_shared<engine::Layer>();
        EXPECT_TRUE(layer_->init());
        auto listener = std::make_shared<engine::TouchListener>();
        auto record = [this](engine::TouchPhase phase) {
            return [this, phase](const std::vector<engine::Touch>& touches) {
                for (const engine::Touch& t : touches) touches_.push_back({phase, t.getId(), t.getLocationInView()});
            };
        };
        listener->onTouchesBegan = record(engine::TouchPhase::Began);
        listener->onTouchesMoved = record(engine::TouchPhase::Moved);
        listener->onTouchesEnded = record(engine::TouchPhase::Ended);
        listener->onTouchesCancelled = record(engine::TouchPhase::Cancelled);
        layer_->addTouchListener(listener);
        scene_->addChild(layer_);
    }

    /// Everything the game got so far; runs a frame first, which delivers the queued touches.
    const std::vector<GameTouch>& touches() {
        engine::SceneController::instance().mainLoop(1.0 / 60.0);
        return touches_;
    }

private:
    std::shared_ptr<engine::Scene> scene_;
    std::shared_ptr<engine::Layer> layer_;
    std::vector<GameTouch> touches_;
};

}  // namespace desktoptest
