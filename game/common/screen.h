// The one way a screen is made. A screen class keeps the game's own names (`create`, `init`, its
// touch handlers, its `onmnu...` handlers) and writes only its tables, its handlers and its set-up;
// the factory, the touch-listener wiring and the toolbar binding are these few templates.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/touch.h"
#include "engine/scene/node.h"
#include "game/common/scene_toolbar.h"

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

/// A play scene's toolbar as a table: which of the scene's member functions each item runs, and
/// the points where the scenes' toolbars differ.
template <class Screen>
struct ToolbarTable {
    using Handler = void (Screen::*)(engine::Node*);
    Handler drawerButton = nullptr;  ///< onmnmenu / onmnumenu
    Handler home = nullptr;          ///< onmnuhome
    Handler reset = nullptr;         ///< onmnurefresh
    Handler camera = nullptr;        ///< onmnucamera
    Handler sound = nullptr;         ///< onmnusound
    Handler next = nullptr;          ///< onmnunext (also the finish button's)
    Handler previous = nullptr;      ///< onmnuprevipus / onmnuprevious
    void (Screen::*disablemenu)() = nullptr;
    bool homeShowsVideoAdvert = false;
    void (*resetTarget)() = nullptr;
    bool hasFinishButton = false;
};

/// Builds `toolbar` on `screen` (a layer with a design layout) with its items bound to the
/// screen's handlers of `table`.
template <class Screen>
void buildToolbar(Screen& screen, SceneToolbar& toolbar, const ToolbarTable<Screen>& table) {
    Screen* s = &screen;
    auto bind = [s](typename ToolbarTable<Screen>::Handler handler) -> engine::ImageMenuItem::Callback {
        if (!handler) return {};
        return [s, handler](engine::Node* sender) { (s->*handler)(sender); };
    };
    SceneToolbarDef def;
    def.handlers.drawerButton = bind(table.drawerButton);
    def.handlers.home = bind(table.home);
    def.handlers.reset = bind(table.reset);
    def.handlers.camera = bind(table.camera);
    def.handlers.sound = bind(table.sound);
    def.handlers.next = bind(table.next);
    def.handlers.previous = bind(table.previous);
    if (auto hide = table.disablemenu) def.handlers.disablemenu = [s, hide] { (s->*hide)(); };
    def.homeShowsVideoAdvert = table.homeShowsVideoAdvert;
    def.resetTarget = table.resetTarget;
    def.hasFinishButton = table.hasFinishButton;
    toolbar.build(screen, screen, std::move(def));
}

}  // namespace game
