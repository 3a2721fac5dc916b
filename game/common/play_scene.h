// PlayScene: what the three play scenes share. Each is a layer with a design layout that embeds the
// drawer toolbar; home, reset, sound, the drawer's delayed hide and soundCheck behave the same in
// every scene and keep their names here. A scene's ToolbarDef names only its own handlers (the
// drawer button, the camera, the arrows) under the names it gives them; the shared ones are the
// defaults.
#pragma once

#include "engine/scene/layer.h"
#include "game/common/layout_mapping.h"
#include "game/common/scene_toolbar.h"

namespace game {

class PlayScene : public engine::Layer, public DesignLayout {
public:
    /// Music and sound item in line with the stored setting; run once, after the toolbar is built.
    void soundCheck() { toolbar.soundCheck(); }
    /// Hides the four drawer items; the toolbar runs it 0.5 s after the drawer closes.
    void disablemenu() { toolbar.hideDrawerItems(); }
    void onmnuhome(engine::Node*) { toolbar.goHome(); }
    void onmnurefresh(engine::Node*) { toolbar.resetScene(); }
    void onmnusound(engine::Node*) { toolbar.toggleSound(); }

    /// Builds the toolbar on this scene with its items bound to the handlers `def` names.
    void buildToolbar(const ToolbarDef& def);

    /// The drawer toolbar; its drawerOpen is the scene's drawer state.
    SceneToolbar toolbar;
};

/// A play scene's toolbar: the handler each item runs, and the points where the scenes' toolbars
/// differ. Home, reset, sound and the drawer's delayed hide default to PlayScene's shared
/// handlers, so a scene writes only what it has of its own.
struct ToolbarDef {
    ToolbarHandler drawerButton{};  ///< onmnmenu / onmnumenu
    ToolbarHandler camera{};      ///< onmnucamera
    ToolbarHandler next{};        ///< onmnunext (also the finish button's handler)
    ToolbarHandler previous{};    ///< onmnuprevipus / onmnuprevious
    ToolbarHandler home = &PlayScene::onmnuhome;
    ToolbarHandler reset = &PlayScene::onmnurefresh;
    ToolbarHandler sound = &PlayScene::onmnusound;
    /// Run 0.5 s after the drawer closes.
    PlaySceneHandler<> disablemenu = &PlayScene::disablemenu;
    /// Home asks the host for a full-screen video advert after showing the title screen.
    bool homeShowsVideoAdvert = false;
    /// Where reset goes: the navigation operation of the scene that is showing.
    void (*resetTarget)() = nullptr;
    /// Adds the finish button (hidden when built, bound to the next handler).
    bool hasFinishButton = false;
};

inline void PlayScene::buildToolbar(const ToolbarDef& def) { toolbar.build(*this, def); }

}  // namespace game
