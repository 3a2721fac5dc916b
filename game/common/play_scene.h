// PlayScene: what the three play scenes share. Each is a layer with a design layout that embeds the
// drawer toolbar; home, reset, sound, the drawer's delayed hide and soundCheck behave the same in
// every scene and keep their names here. Each scene adds its own drawer, arrow and camera handlers
// under the names it gives them, and lists them all in its toolbar table.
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

    /// The drawer toolbar; its drawerOpen is the scene's drawer state.
    SceneToolbar toolbar;
};

}  // namespace game
