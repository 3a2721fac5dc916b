// The title screen's card taps: only the first touch of a began event counts; a tap on the card
// on screen starts its activity (clearing the look state for make-up and dress-up, not for spa).
#include "engine/base/log.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/title/main_menu.h"

namespace game {

void MainMenu::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    const engine::Vec2 glPoint =
        engine::SceneController::instance().convertToGL(touches.front().getLocationInView());
    const engine::Vec2 point = convertToNodeSpace(glPoint);
    engine::logDebug("MainMenu", "%f %f", static_cast<double>(point.x), static_cast<double>(point.y));

    // The page is a float; the cards answer only on exactly their page.
    if (page == 0.0f && spaCard->boundingBox().containsPoint(point)) {
        SceneManager::goFaceSpa();
    } else if (page == 1.0f && makeoverCard->boundingBox().containsPoint(point)) {
        clearLookState();
        SceneManager::goMakeover();
    } else if (page == 2.0f && dressupCard->boundingBox().containsPoint(point)) {
        clearLookState();
        SceneManager::goDressup();
    }
}

void MainMenu::onTouchesMoved(const std::vector<engine::Touch>& /*touches*/) {}

void MainMenu::onTouchesEnded(const std::vector<engine::Touch>& /*touches*/) {}

}  // namespace game
