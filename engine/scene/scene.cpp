// Scene: a window-sized root node whose origin sits at its position.
#include "engine/scene/scene.h"

#include "engine/runtime/scene_controller.h"

namespace engine {

std::shared_ptr<Scene> Scene::create() {
    auto scene = std::make_shared<Scene>();
    scene->setIgnoreAnchorForPosition(true);
    scene->setContentSize(SceneController::instance().getWinSize());
    return scene;
}

}  // namespace engine
