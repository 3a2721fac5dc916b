// Layer: the screen base. Its init sizes it to the window (or fails on request, for tests of
// screen factories); its touch listeners go to the dispatcher at its scene-graph priority.
#include "engine/scene/layer.h"

#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"

namespace engine {
namespace {

int failingInits = 0;

}  // namespace

Layer::Layer() { setIgnoreAnchorForPosition(true); }

bool Layer::init() {
    if (failingInits > 0) {
        --failingInits;
        return false;
    }
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.0f, 0.0f});
    setPosition(0.0f, 0.0f);
    setContentSize(SceneController::instance().getWinSize());
    return true;
}

void Layer::reportFields(FieldReport&) const {}

void Layer::addTouchListener(std::shared_ptr<TouchListener> listener) {
    SceneController::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(std::move(listener), this);
}

void Layer::failNextInitsForTesting(int count) { failingInits = count < 0 ? 0 : count; }

}  // namespace engine
