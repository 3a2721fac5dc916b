// The drawer toolbar of the play scenes: build, drawer animation with its delayed hide, home,
// reset and the persisted sound switch. Leans on the engine's menus, actions, scheduler, settings
// store and audio engine, and on scene navigation and the host bridge.
#include "game/common/scene_toolbar.h"

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/action/action.h"
#include "engine/scene/layer.h"
#include "engine/services/audio_engine.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "game/common/layout_mapping.h"
#include "game/common/scene_manager.h"
#include "game/common/shared_audio.h"
#include "game/common/toolbar_pictures.h"
#include "game/bridge/interface_jni.h"

namespace game {
namespace {

using namespace toolbar;

/// Above every other node of the scene.
constexpr int kToolbarZOrder = INT_MAX;

std::shared_ptr<engine::ImageMenuItem> makeItem(const char* picture, engine::ImageMenuItem::Callback callback) {
    // One picture serves as both the normal and the selected image.
    return engine::ImageMenuItem::create(picture, picture, std::move(callback));
}

void moveInOneActionSequence(engine::Node* node, engine::Vec2 to) {
    node->runAction(engine::Sequence::create({engine::MoveTo::create(SceneToolbar::kDrawerMoveSeconds, to)}));
}

void playMusicUnlessPlaying() {
    if (!engine::audio().isBackgroundMusicPlaying()) engine::audio().playBackgroundMusic(kBackgroundMusic, true);
}

}  // namespace

void SceneToolbar::build(engine::Layer& layer, const DesignLayout& layout, SceneToolbarDef def) {
    layer_ = &layer;
    yScale_ = layout.yScale;
    def_ = std::move(def);
    const SceneToolbarHandlers& h = def_.handlers;

    auto home = makeItem(kHomePicture, h.home);
    auto reset = makeItem(kResetPicture, h.reset);
    auto camera = makeItem(kCameraPicture, h.camera);
    auto sound = makeItem(kSoundOnPicture, h.sound);
    auto drawer = makeItem(kMenuPicture, h.drawerButton);
    auto next = makeItem(kNextPicture, h.next);
    auto previous = makeItem(kPreviousPicture, h.previous);
    std::vector<std::shared_ptr<engine::ImageMenuItem>> items{home, reset, camera, sound, drawer, next, previous};
    std::shared_ptr<engine::ImageMenuItem> finish;
    if (def_.hasFinishButton) {
        finish = makeItem(kFinishPicture, h.next);
        items.push_back(finish);
    }

    homeItem = home.get();
    resetItem = reset.get();
    cameraItem = camera.get();
    soundItem = sound.get();
    drawerButton = drawer.get();
    nextArrow = next.get();
    previousArrow = previous.get();
    finishButton = finish.get();

    for (const auto& item : items) item->setScale(layout.minScale);
    auto toolbarMenu = engine::Menu::create(std::move(items));
    menu = toolbarMenu.get();
    menu->setPosition(0.0f, 0.0f);
    layer.addChild(toolbarMenu, kToolbarZOrder);

    // The toolbar is placed by plain axis scaling, not by the screen's design mapping, so it
    // hugs the top edge on every profile.
    auto place = [&](engine::Vec2 design) { return engine::Vec2{design.x * layout.xScale, design.y * layout.yScale}; };
    nextArrow->setPosition(place(kNextPoint));
    previousArrow->setPosition(place(kPreviousPoint));
    drawerButton->setPosition(place(kDrawerPoint));
    if (finishButton) finishButton->setPosition(place(kFinishPoint));

    for (int k = 1; k <= 4; ++k) drawerItem(k)->setPosition(drawerButton->getPosition());

    hideDrawerItems();
    if (finishButton) finishButton->setVisible(false);
    drawerOpen = 0;
}

engine::ImageMenuItem* SceneToolbar::drawerItem(int k) const {
    switch (k) {
        case 1: return homeItem;
        case 2: return resetItem;
        case 3: return cameraItem;
        default: return soundItem;
    }
}

void SceneToolbar::soundCheck() {
    if (engine::settings().getBool(kSoundOnKey)) {
        playMusicUnlessPlaying();
        soundItem->setNormalImage(kSoundOnPicture);
    } else {
        soundItem->setNormalImage(kSoundOffPicture);
        engine::audio().pauseBackgroundMusic();
    }
}

void SceneToolbar::toggleDrawer() {
    playClick();
    const engine::Vec2 button = drawerButton->getPosition();
    if (drawerOpen == 0) {
        for (int k = 1; k <= 4; ++k) {
            engine::ImageMenuItem* item = drawerItem(k);
            item->setVisible(true);
            // Moves start from wherever the item stands, so a drawer reopened while closing
            // slides back down from its current place.
            moveInOneActionSequence(item, {button.x, button.y - static_cast<float>(k) * kDrawerStep * yScale_});
        }
        drawerButton->setNormalImage(kMenuOffPicture);
        drawerOpen = 1;
    } else {
        for (int k = 1; k <= 4; ++k) moveInOneActionSequence(drawerItem(k), button);
        drawerButton->setNormalImage(kMenuPicture);
        drawerOpen = 0;
        // Re-scheduling a pending key only updates its interval, so after a quick close, reopen
        // and close the hide still comes 0.5 s after the first close, even with the drawer open.
        std::function<void()> hide = def_.handlers.disablemenu;
        if (!hide) hide = [this] { hideDrawerItems(); };
        layer_->scheduleOnce(kDisableMenuKey, [hide](float) { hide(); }, kDrawerMoveSeconds);
    }
}

void SceneToolbar::hideDrawerItems() {
    for (int k = 1; k <= 4; ++k) drawerItem(k)->setVisible(false);
}

void SceneToolbar::goHome() {
    playClick();
    SceneManager::OnMainMenu();
    if (def_.homeShowsVideoAdvert) InterfaceJNI::IntertialCall_Video();
}

void SceneToolbar::resetScene() {
    playClick();
    if (def_.resetTarget) def_.resetTarget();
}

void SceneToolbar::toggleSound() {
    playClick();
    engine::SettingsStore& store = engine::settings();
    if (store.getBool(kSoundOnKey)) {
        store.setBool(kSoundOnKey, false);
        store.flush();
        engine::audio().pauseBackgroundMusic();
        soundItem->setNormalImage(kSoundOffPicture);
    } else {
        store.setBool(kSoundOnKey, true);
        store.flush();
        playMusicUnlessPlaying();
        soundItem->setNormalImage(kSoundOnPicture);
    }
}

}  // namespace game
