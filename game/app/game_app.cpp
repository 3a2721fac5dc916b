// The start-up of the game and its background and foreground handling, over the engine's scene
// controller, view and settings store; it also clears what a killed snapshot save left behind.
#include "game/app/game_app.h"

#include <array>

#include "engine/base/atomic_file.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/view.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/common/settings_save.h"
#include "game/app/screen_report.h"
#include "game/common/shared_audio.h"
#include "game/common/snapshot_capture.h"

namespace game {

namespace {

constexpr const char* kFallbackViewName = "My Game";
constexpr double kFrameInterval = 1.0 / 60.0;

// The window sizes of the tall phones, portrait and landscape, at both pixel densities.
constexpr std::array<engine::Size, 4> kTallPhoneWindows{{
    {320.0f, 568.0f},
    {568.0f, 320.0f},
    {640.0f, 1136.0f},
    {1136.0f, 640.0f},
}};

// On the very first run the music starts switched on; later runs keep the player's choice.
void seedSoundSetting() {
    auto& store = engine::settings();
    if (store.getBool(kSoundFirstKey)) return;
    store.setBool(kSoundFirstKey, true);
    store.setBool(kSoundOnKey, true);
    saveSettings();
}

}  // namespace

bool isTallPhoneWindow(engine::Size windowSize) {
    for (const engine::Size& tall : kTallPhoneWindows) {
        if (windowSize.width == tall.width && windowSize.height == tall.height) return true;
    }
    return false;
}

void GameApp::initContextAttributes() {
    engine::View::setContextAttributes(engine::ContextAttributes{8, 8, 8, 8, 24, 8});
}

bool GameApp::applicationDidFinishLaunching() {
    registerGameStateReporter();

    auto& controller = engine::SceneController::instance();
    if (controller.getView() == nullptr) {
        controller.setView(engine::View::create(kFallbackViewName, engine::View::kDefaultFrameSize));
    }
    controller.setDisplayStats(false);
    controller.setAnimationInterval(kFrameInterval);

    // Decided once; a later change of the view's size does not revise it. No match leaves the
    // value as it was.
    if (isTallPhoneWindow(controller.getWinSize())) deviceCheck = kTallPhoneProfile;

    seedSoundSetting();
    // A snapshot save killed mid-write leaves its temporary beside the picture; the settings
    // store cleans up after itself, the snapshot is cleaned here.
    engine::removeStaleTemporaries(snapshotPath());
    LevelIndex = 1;

    // No scene runs yet, so navigation starts the scene controller with the title screen.
    SceneManager::OnMainMenu();
    return true;
}

void GameApp::applicationDidEnterBackground() { engine::SceneController::instance().stopAnimation(); }

void GameApp::applicationWillEnterForeground() { engine::SceneController::instance().startAnimation(); }

}  // namespace game
