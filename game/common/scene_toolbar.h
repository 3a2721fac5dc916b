// SceneToolbar: the drawer toolbar that every play scene embeds (drawer button with home, reset,
// camera and sound sliding out of it, next and previous arrows, and an optional finish button).
// Its items are one table (scene_toolbar.cpp); each runs the scene's handler that the scene's
// ToolbarDef (play_scene.h) names for it, and those handlers call the operations here.
#pragma once

#include <concepts>
#include <vector>

#include "engine/scene/menu.h"

namespace engine {
class Layer;
}

namespace game {

class PlayScene;
struct ToolbarDef;

/// One handler of a play scene, as the toolbar runs it: a member function of the scene or of
/// PlayScene (play_scene.h), written `&Scene::onmnunext`. Empty when made from nothing.
template <class... Args>
class PlaySceneHandler {
public:
    constexpr PlaySceneHandler() = default;
    template <class Scene>
        requires std::derived_from<Scene, PlayScene>
    constexpr PlaySceneHandler(void (Scene::*handler)(Args...))
        : handler_(static_cast<void (PlayScene::*)(Args...)>(handler)) {}

    explicit operator bool() const { return handler_ != nullptr; }
    /// Runs the handler on `scene`, which must be of the class the handler was taken from.
    void operator()(PlayScene& scene, Args... args) const { (scene.*handler_)(args...); }

private:
    void (PlayScene::*handler_)(Args...) = nullptr;
};

/// A toolbar item's handler: it receives the pressed item.
using ToolbarHandler = PlaySceneHandler<engine::Node*>;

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

    /// Builds the items and the menu and adds the menu to `scene` at the top z-order, each item
    /// bound to the handler `def` names for it. The scale factors are read from the scene now.
    void build(PlayScene& scene, const ToolbarDef& def);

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
    PlayScene* scene_ = nullptr;
    float yScale_ = 0.0f;
    /// The drawer items in drawer order: home, reset, camera, sound.
    std::vector<engine::ImageMenuItem*> drawerItems_;
    /// What the definition says of the scene's hide, home and reset.
    PlaySceneHandler<> disablemenu_;
    bool homeShowsVideoAdvert_ = false;
    void (*resetTarget_)() = nullptr;
};

}  // namespace game
