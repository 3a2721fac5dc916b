// Scene navigation and its registry of screens: each entry point builds its screen by the screen's
// factory and shows it alone in a fresh scene. The replacement takes effect at the next frame, so
// the callback that asked for it runs on to its end. The makeover's time-lapse starts when the
// player leaves the title for a play screen and ends on the certificate. Each screen shown here
// has the pictures of the screen it most likely leads to decoded ahead while it runs.
#include "game/common/scene_manager.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/services/host_operations.h"
#include "engine/services/services.h"
#include "game/app/screen_lookahead.h"
#include "game/certificate/certificate.h"
#include "game/dressup/dressup.h"
#include "game/makeup/makeover.h"
#include "game/spa/game_layer2.h"
#include "game/title/main_menu.h"

namespace game {

namespace {

constexpr const char* kLogTag = "SceneManager";

bool titleOnScreen() {
    const engine::Scene* scene = engine::SceneController::instance().getRunningScene();
    if (scene == nullptr) return false;
    for (const auto& child : scene->getChildren()) {
        if (dynamic_cast<const MainMenu*>(child.get()) != nullptr) return true;
    }
    return false;
}

/// Shows a built screen, which then decodes its likely successor's pictures ahead.
void show(ScreenId id, std::shared_ptr<engine::Layer> screen) {
    if (screen) decodeNextScreenAhead(id, *screen);
    SceneManager::go(std::move(screen));
}

/// A play screen built to follow the title starts a new time-lapse: its first frame is the play
/// screen's first.
void goPlayScreen(ScreenId id, std::shared_ptr<engine::Layer> screen) {
    if (screen && titleOnScreen()) engine::timeLapse().start(engine::SceneController::instance().totalTime());
    show(id, std::move(screen));
}

}  // namespace

void SceneManager::OnMainMenu() { show(ScreenId::Title, MainMenu::create()); }

void SceneManager::goFaceSpa() { goPlayScreen(ScreenId::Spa, GameLayer2::create()); }

void SceneManager::goMakeover() { goPlayScreen(ScreenId::Makeup, Makeover::create()); }

void SceneManager::goDressup() { goPlayScreen(ScreenId::Dressup, Dressup::create()); }

void SceneManager::goCertificate() {
    auto screen = Certificate::create();
    // The certificate's first frame is the time-lapse's last; the file waits beside the snapshot
    // for the photo button.
    if (screen) {
        engine::timeLapse().finish(engine::joinPath(engine::writableDirectory(), engine::kTimeLapseFileName));
    }
    show(ScreenId::Certificate, std::move(screen));
}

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
