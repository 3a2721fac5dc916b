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
#include "game/common/play_scene.h"
#include "game/common/scene_manager.h"
#include "game/common/settings_save.h"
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

/// One item of the toolbar: its picture, the handler of the scene's ToolbarDef that it runs, the
/// field of SceneToolbar that keeps it (null: none), and where it stands. Menu order is table order.
struct ToolbarItem {
    const char* picture;
    ToolbarHandler ToolbarDef::*handler;
    engine::ImageMenuItem* SceneToolbar::*item;
    /// In the drawer: waits hidden on the drawer button and, when the drawer opens, hangs one step
    /// below the drawer item before it. Otherwise it stands at `point` (design space).
    bool inDrawer;
    engine::Vec2 point;
    /// Built only when the scene's definition sets this flag (null: always).
    bool ToolbarDef::*onlyWhen = nullptr;
    /// Hidden when built, until the scene shows it (drawer items are hidden in any case).
    bool startsHidden = false;
};

const ToolbarItem kToolbarItems[] = {
    {kHomePicture, &ToolbarDef::home, &SceneToolbar::homeItem, true, {}},
    {kResetPicture, &ToolbarDef::reset, &SceneToolbar::resetItem, true, {}},
    {kCameraPicture, &ToolbarDef::camera, &SceneToolbar::cameraItem, true, {}},
    {kSoundOnPicture, &ToolbarDef::sound, &SceneToolbar::soundItem, true, {}},
    {kMenuPicture, &ToolbarDef::drawerButton, &SceneToolbar::drawerButton, false, SceneToolbar::kDrawerPoint},
    {kNextPicture, &ToolbarDef::next, &SceneToolbar::nextArrow, false, SceneToolbar::kNextPoint},
    {kPreviousPicture, &ToolbarDef::previous, &SceneToolbar::previousArrow, false, SceneToolbar::kPreviousPoint},
    {kFinishPicture, &ToolbarDef::next, &SceneToolbar::finishButton, false, SceneToolbar::kFinishPoint,
     &ToolbarDef::hasFinishButton, true},
};

void moveInOneActionSequence(engine::Node* node, engine::Vec2 to) {
    node->runAction(engine::Sequence::create({engine::MoveTo::create(SceneToolbar::kDrawerMoveSeconds, to)}));
}

void playMusicUnlessPlaying() {
    if (!engine::audio().isBackgroundMusicPlaying()) engine::audio().playBackgroundMusic(kBackgroundMusic, true);
}

}  // namespace

void SceneToolbar::build(PlayScene& scene, const ToolbarDef& def) {
    scene_ = &scene;
    yScale_ = scene.yScale;
    disablemenu_ = def.disablemenu;
    homeShowsVideoAdvert_ = def.homeShowsVideoAdvert;
    resetTarget_ = def.resetTarget;

    std::vector<std::shared_ptr<engine::ImageMenuItem>> items;
    std::vector<const ToolbarItem*> rows;
    for (const ToolbarItem& row : kToolbarItems) {
        if (row.onlyWhen != nullptr && !(def.*row.onlyWhen)) continue;
        engine::ImageMenuItem::Callback callback;
        if (const ToolbarHandler& handler = def.*row.handler) {
            PlayScene* target = &scene;
            callback = [target, handler](engine::Node* sender) { handler(*target, sender); };
        }
        items.push_back(makeItem(row.picture, std::move(callback)));
        rows.push_back(&row);
    }

    drawerItems_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (rows[i]->item != nullptr) this->*rows[i]->item = items[i].get();
        if (rows[i]->inDrawer) drawerItems_.push_back(items[i].get());
        items[i]->setScale(scene.minScale);
    }
    auto toolbarMenu = engine::Menu::create(items);
    menu = toolbarMenu.get();
    menu->setPosition(0.0f, 0.0f);
    scene.addChild(toolbarMenu, kToolbarZOrder);

    // The toolbar is placed by plain axis scaling, not by the screen's design mapping, so it
    // hugs the top edge on every profile. The drawer items wait on the drawer button.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const engine::Vec2 design = rows[i]->point;
        if (!rows[i]->inDrawer) items[i]->setPosition(design.x * scene.xScale, design.y * scene.yScale);
    }
    for (engine::ImageMenuItem* item : drawerItems_) item->setPosition(drawerButton->getPosition());

    hideDrawerItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (rows[i]->startsHidden) items[i]->setVisible(false);
    }
    drawerOpen = 0;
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
        for (std::size_t k = 1; k <= drawerItems_.size(); ++k) {
            engine::ImageMenuItem* item = drawerItems_[k - 1];
            item->setVisible(true);
            // Moves start from wherever the item stands, so a drawer reopened while closing
            // slides back down from its current place.
            moveInOneActionSequence(item, {button.x, button.y - static_cast<float>(k) * kDrawerStep * yScale_});
        }
        drawerButton->setNormalImage(kMenuOffPicture);
        drawerOpen = 1;
    } else {
        for (engine::ImageMenuItem* item : drawerItems_) moveInOneActionSequence(item, button);
        drawerButton->setNormalImage(kMenuPicture);
        drawerOpen = 0;
        // Re-scheduling a pending key only updates its interval, so after a quick close, reopen
        // and close the hide still comes 0.5 s after the first close, even with the drawer open.
        PlayScene* scene = scene_;
        PlaySceneHandler<> hide = disablemenu_;
        scene->scheduleOnce(
            kDisableMenuKey,
            [scene, hide](float) {
                if (hide) hide(*scene);
            },
            kDrawerMoveSeconds);
    }
}

void SceneToolbar::hideDrawerItems() {
    for (engine::ImageMenuItem* item : drawerItems_) item->setVisible(false);
}

void SceneToolbar::goHome() {
    playClick();
    SceneManager::OnMainMenu();
    if (homeShowsVideoAdvert_) InterfaceJNI::IntertialCall_Video();
}

void SceneToolbar::resetScene() {
    playClick();
    if (resetTarget_) resetTarget_();
}

void SceneToolbar::toggleSound() {
    playClick();
    engine::SettingsStore& store = engine::settings();
    if (store.getBool(kSoundOnKey)) {
        store.setBool(kSoundOnKey, false);
        saveSettings();
        engine::audio().pauseBackgroundMusic();
        soundItem->setNormalImage(kSoundOffPicture);
    } else {
        store.setBool(kSoundOnKey, true);
        saveSettings();
        playMusicUnlessPlaying();
        soundItem->setNormalImage(kSoundOnPicture);
    }
}

}  // namespace game
