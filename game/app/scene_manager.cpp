// Scene navigation and its registry of screens: each entry point builds its screen by the screen's
// factory and shows it alone in a fresh scene. The replacement takes effect at the next frame, so
// the callback that asked for it runs on to its end.
#include "game/common/scene_manager.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/certificate/certificate.h"
#include "game/dressup/dressup.h"
#include "game/makeup/makeover.h"
#include "game/spa/game_layer2.h"
#include "game/title/main_menu.h"

namespace game {

namespace {

constexpr const char* kLogTag = "SceneManager";

}  // namespace

void SceneManager::OnMainMenu() { go(MainMenu::create()); }

void SceneManager::goFaceSpa() { go(GameLayer2::create()); }

void SceneManager::goMakeover() { go(Makeover::create()); }

void SceneManager::goDressup() { go(Dressup::create()); }

void SceneManager::goCertificate() { go(Certificate::create()); }

void SceneManager::go(std::shared_ptr<engine::Layer> screen) {
    if (!screen) {
        // The factory failed (the layer could not initialise): keep showing what is on screen
        // rather than swapping in an empty scene.
        engine::logDebug(kLogTag, "screen could not be built; staying on the current screen");
        return;
    }
    auto& controller = engine::SceneController::instance();
    // The outgoing screen is still on display and the new one has loaded its pictures, so only
    // textures of screens replaced earlier go.
    controller.getTextureCache().removeUnusedTextures();

    auto scene = engine::Scene::create();
    scene->addChild(std::move(screen));
    if (controller.getRunningScene() != nullptr) {
        controller.replaceScene(std::move(scene));
    } else {
        controller.runWithScene(std::move(scene));
    }
}

}  // namespace game
