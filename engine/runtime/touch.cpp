// Touch: view-space location of a finger, converted to GL space through the scene controller.
#include "engine/runtime/touch.h"

#include "engine/runtime/scene_controller.h"

namespace engine {

Vec2 Touch::getLocation() const { return SceneController::instance().convertToGL(location_); }

}  // namespace engine
