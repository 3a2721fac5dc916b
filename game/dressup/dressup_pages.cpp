// The four wardrobe pages of Dressup behind the toolbar arrows: three pages of three icons, then
// the last page where the tray and the toolbar give way to the background button (eleven
// backgrounds of the profile's family) and the finish button; and the way back to the make-up
// screen from the first page.
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/common/asset_family.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/common/shared_audio.h"
#include "game/dressup/dressup.h"
#include "game/dressup/wardrobe.h"

namespace game {
namespace {

/// Both background families run 1 to 11.
constexpr int kBackgroundCount = kBackgroundFamily.last;
/// Timer key of the finish's follow-up.
constexpr const char* kGoCertificateKey = "GoCertificate";

}  // namespace

void Dressup::onmnunext(engine::Node*) {
    // No click here: the next arrow and the finish button are silent.
    if (pageIndex == kLastWardrobePage) {
        ImageGenerate();
        scheduleSnapshotFollowUp(*this, kGoCertificateKey, [this] { GoCertificate(); });
        return;
    }
    ++pageIndex;
    if (pageIndex == kLastWardrobePage) {
        showLastPage();
    } else {
        showIconsOfPage(pageIndex);
    }
}

void Dressup::onmnuprevipus(engine::Node*) {
    playClick();
    --pageIndex;
    if (pageIndex < 0) {
        SceneManager::goMakeover();
        return;
    }
    showIconsOfPage(pageIndex);
}

void Dressup::GoCertificate() { SceneManager::goCertificate(); }

void Dressup::showIconsOfPage(int page) {
    for (const WardrobeCategory& row : kWardrobeCategories) categoryIcons[row.category]->setVisible(row.page == page);
}

void Dressup::showLastPage() {
    for (const WardrobeCategory& row : kWardrobeCategories) categoryIcons[row.category]->setVisible(false);
    for (engine::ImageMenuItem* item : {toolbar.drawerButton, toolbar.homeItem, toolbar.resetItem, toolbar.cameraItem,
                                        toolbar.soundItem, toolbar.nextArrow, toolbar.previousArrow}) {
        item->setVisible(false);
    }
    toolbar.finishButton->setVisible(true);
    bottomSlider->setVisible(false);
    backgroundButton->setVisible(true);
}

void Dressup::tapBackgroundButton() {
    ++bgIndex;
    if (bgIndex > kBackgroundCount) bgIndex = 1;
    const AssetFamily& family = deviceCheck == kTallPhoneProfile ? kTallBackgroundFamily : kBackgroundFamily;
    background->setPicture(family.name(bgIndex));
}

}  // namespace game
