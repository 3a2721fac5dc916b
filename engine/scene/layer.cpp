// Layer: the screen base. Its init sizes it to the window once the init check allows it; its touch
// listeners go to the dispatcher at its scene-graph priority.
#include "engine/scene/layer.h"

#include "engine/base/process_reset.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"

namespace engine {
namespace {

Layer::InitCheck& initCheck() {
    static auto* check = new Layer::InitCheck;  // never destroyed: layers may be made at exit
    return *check;
}

[[maybe_unused]] const bool kResetRegistered =
    registerProcessReset("layer init check", ResetStage::Services, [] { initCheck() = nullptr; });

}  // namespace

Layer::Layer() { setIgnoreAnchorForPosition(true); }

bool Layer::init() {
    // A copy: the check may replace itself.
    if (const Layer::InitCheck check = initCheck(); check && !check()) return false;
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

void Layer::setInitCheck(InitCheck check) { initCheck() = std::move(check); }

}  // namespace engine
