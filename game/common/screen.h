// The one way a screen is made. A screen class keeps the game's own names (`create`, `init`, its
// touch handlers, its `onmnu...` handlers) and writes only its tables, its handlers and its set-up;
// the factory, the touch-listener wiring and menu items bound to member handlers are these few
// templates (a play scene's toolbar is its ToolbarDef, play_scene.h).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/touch.h"
#include "engine/scene/node.h"
#include "engine/scene/menu.h"

namespace game {

/// A screen's factory: a new object whose fields start at their zero defaults, built by its `init`;
/// null when that fails (it fails only when the engine's layer initialisation does).
template <class Screen>
std::shared_ptr<Screen> makeScreen() {
    auto screen = std::make_shared<Screen>();
    if (!screen->init()) return nullptr;
    return screen;
}

/// Registers an all-at-once listener at the screen's scene-graph priority that forwards to the
/// screen's `onTouchesBegan`, `onTouchesMoved` and `onTouchesEnded`, and to `onTouchesCancelled`
/// where the screen has one (a screen without it ignores cancelled touches). The listener lives as
/// long as the screen's layer.
template <class Screen>
std::shared_ptr<engine::TouchListener> listenToTouches(Screen& screen) {
    using Touches = std::vector<engine::Touch>;
    auto listener = std::make_shared<engine::TouchListener>();
    Screen* s = &screen;
    listener->onTouchesBegan = [s](const Touches& t) { s->onTouchesBegan(t); };
    listener->onTouchesMoved = [s](const Touches& t) { s->onTouchesMoved(t); };
    listener->onTouchesEnded = [s](const Touches& t) { s->onTouchesEnded(t); };
    if constexpr (requires(const Touches& t) { s->onTouchesCancelled(t); }) {
        listener->onTouchesCancelled = [s](const Touches& t) { s->onTouchesCancelled(t); };
    }
    screen.addTouchListener(listener);
    return listener;
}

/// An image menu item with one picture as its normal and selected image, whose press runs the
/// screen's member `handler` with the pressed item.
template <class Screen>
std::shared_ptr<engine::ImageMenuItem> makeMenuItem(Screen& screen, const char* picture,
                                                    void (Screen::*handler)(engine::Node*)) {
    Screen* s = &screen;
    return engine::ImageMenuItem::create(picture, picture, [s, handler](engine::Node* sender) { (s->*handler)(sender); });
}

}  // namespace game
