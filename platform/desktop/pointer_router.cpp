// Pointer routing between the modal overlays and the game, queued into the scene controller's
// touch dispatcher for the next frame.
#include "platform/desktop/pointer_router.h"

#include "engine/runtime/scene_controller.h"

namespace platform {

void PointerRouter::route(const PointerEvent& event, double now) {
    auto queueForGame = [&event] {
        engine::SceneController::instance().getTouchDispatcher().queueTouch(event.phase, event.id, event.position);
    };
    if (event.phase == engine::TouchPhase::Began) {
        // While an overlay is up it takes every press, OK or not, as a dialog does on the phone:
        // the game under the dimmed box must not react to a click the player aimed at the box.
        const bool toGame = !overlays_.covering(now);
        toGame_[event.id] = toGame;
        if (toGame) {
            queueForGame();
        } else {
            overlays_.press(event.id, event.position, now);
        }
        return;
    }
    auto it = toGame_.find(event.id);
    if (it == toGame_.end()) return;
    const bool toGame = it->second;
    // A touch the game began before an overlay came up still reaches it to its end, so no touch
    // of the game is left hanging down.
    if (toGame) queueForGame();
    if (event.phase == engine::TouchPhase::Moved) return;
    toGame_.erase(it);
    if (!toGame) overlays_.release(event.id, event.position);
}

}  // namespace platform
