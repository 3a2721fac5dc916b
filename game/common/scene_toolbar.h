// SceneToolbar: the drawer toolbar that every play scene embeds (drawer button with home, reset,
// camera and sound sliding out of it, next and previous arrows, and an optional finish button).
// Built once here; each scene binds the items to its own member handlers, which delegate back.
#pragma once

#include <functional>

#include "engine/scene/menu.h"

namespace engine {
class Layer;
}

namespace game {

class DesignLayout;

/// The scene's own handlers that the toolbar items are bound to. Each scene's member functions
/// keep their names (`onmnmenu` or `onmnumenu`, `onmnuprevipus` or `onmnuprevious`, ...) and
/// mostly just call the matching SceneToolbar operation.
struct SceneToolbarHandlers {
    engine::ImageMenuItem::Callback drawerButton;  ///< onmnmenu / onmnumenu
    engine::ImageMenuItem::Callback home;          ///< onmnuhome
    engine::ImageMenuItem::Callback reset;         ///< onmnurefresh
    engine::ImageMenuItem::Callback camera;        ///< onmnucamera
    engine::ImageMenuItem::Callback sound;         ///< onmnusound
    engine::ImageMenuItem::Callback next;          ///< onmnunext (also the finish button's handler)
    engine::ImageMenuItem::Callback previous;      ///< onmnuprevipus / onmnuprevious
    std::function<void()> disablemenu;             ///< run 0.5 s after the drawer closes
};

/// The points where the scenes' toolbars differ.
struct SceneToolbarDef {
    SceneToolbarHandlers handlers;
    /// Home asks the host for a full-screen video advert after showing the title screen.
    bool homeShowsVideoAdvert = false;
    /// Where reset goes: the navigation operation of the scene that is showing.
    void (*resetTarget)() = nullptr;
    /// Adds the finish button (hidden when built, bound to the next handler).
    bool hasFinishButton = false;
};

class SceneToolbar {
public:
    /// Design points of the toolbar; placed at (x * xScale, y * yScale) on every profile.
    static constexpr engine::Vec2 kDrawerPoint{60.0f, 884.0f};
    static constexpr engine::Vec2 kNextPoint{710.0f, 884.0f};
    static constexpr engine::Vec2 kPreviousPoint{600.0f, 884.0f};
    static constexpr engine::Vec2 kFinishPoint{710.0f, 884.0f};
    /// Design distance between two drawer items when the drawer is open.
    static constexpr float kDrawerStep = 90.0f;
    /// Duration of the drawer moves and delay of the hide timer, seconds.
    static constexpr float kDrawerMoveSeconds = 0.5f;
    /// Timer key of the hide, on the scene's layer.
    static constexpr const char* kDisableMenuKey = "disablemenu";

    /// Builds the items and the menu and adds the menu to `layer` at the top z-order. The scale
    /// factors are read from `layout` now.
    void build(engine::Layer& layer, const DesignLayout& layout, SceneToolbarDef def);

    /// Music and sound item in line with the stored setting.
    void soundCheck();
    /// Drawer button: click, then open or close the drawer.
    void toggleDrawer();
    /// Hides the four drawer items (whatever drawerOpen says).
    void hideDrawerItems();
    /// Home item: click, title screen, and the video advert where the scene asks for it.
    void goHome();
    /// Reset item: click, then the scene built afresh.
    void resetScene();
    /// Sound item: click, then flips and stores the setting and the music.
    void toggleSound();

    /// 1 while the drawer counts as open.
    int drawerOpen = 0;

    engine::Menu* menu = nullptr;
    engine::ImageMenuItem* drawerButton = nullptr;
    engine::ImageMenuItem* homeItem = nullptr;
    engine::ImageMenuItem* resetItem = nullptr;
    engine::ImageMenuItem* cameraItem = nullptr;
    engine::ImageMenuItem* soundItem = nullptr;
    engine::ImageMenuItem* nextArrow = nullptr;
    engine::ImageMenuItem* previousArrow = nullptr;
    /// Only when the definition asks for it; null otherwise.
    engine::ImageMenuItem* finishButton = nullptr;

private:
    /// The drawer items in drawer order: home, reset, camera, sound.
    engine::ImageMenuItem* drawerItem(int k) const;

    engine::Layer* layer_ = nullptr;
    float yScale_ = 0.0f;
    SceneToolbarDef def_;
};

}  // namespace game
