// SceneManager: the only place that builds a screen and puts it on display, each screen alone in
// a fresh scene, replacing the running one with no transition. Screens navigate through these
// entry points without seeing one another; the assembly (game/app/scene_manager.cpp) defines them
// and is the one place that knows which screen each one builds.
#pragma once

#include <memory>

namespace engine {
class Layer;
}

namespace game {

class SceneManager {
public:
    SceneManager() = delete;

    static void OnMainMenu();
    static void goFaceSpa();
    static void goMakeover();
    static void goDressup();
    static void goCertificate();

    /// Shows a built screen: drops textures nothing holds, wraps the screen in a new scene and runs
    /// or replaces the scene. A screen that failed to build (null) leaves the running scene as it is.
    static void go(std::shared_ptr<engine::Layer> screen);
};

}  // namespace game
