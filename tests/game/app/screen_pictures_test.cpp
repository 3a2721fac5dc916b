// Every picture and sound a screen asks for, while it is built and played, is one the asset list
// provides (so the generated assets never leave a placeholder), and every effect it plays is one it
// has decoded ahead. One row per screen: how to show it and what to press on it; a new screen adds
// its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "game/app/asset_catalog.h"
#include "game/app/screen_lookahead.h"
#include "game/common/game_state.h"
#include "game/certificate/certificate.h"
#include "game/dressup/dressup.h"
#include "game/dressup/wardrobe.h"
#include "game/makeup/makeover.h"
#include "game/makeup/makeup_palette.h"
#include "game/spa/game_layer2.h"
#include "game/support/play_screen_fixture.h"
#include "game/title/main_menu.h"

namespace {

using glowtest::PlayScreenTest;

class ScreenPicturesTest : public PlayScreenTest {
public:
    // The rows below drive the screens through these.
    using PlayScreenTest::runSeconds;
    using PlayScreenTest::show;
    using PlayScreenTest::tap;

    void dragOver(const engine::Node* tool, engine::Vec2 to, double seconds);

    /// Opens and closes the drawer, takes a snapshot and flips the sound twice: every toolbar
    /// picture swap and the snapshot's title.
    void playToolbar(game::SceneToolbar& toolbar) {
        tap(toolbar.drawerButton);
        runSeconds(0.6);
        tap(toolbar.cameraItem);
        runSeconds(0.2);
        tap(toolbar.soundItem);
        tap(toolbar.soundItem);
        tap(toolbar.drawerButton);
        runSeconds(0.6);
    }
};

/// Picks `tool` up, holds it over `to` for `seconds` and lets go.
void ScreenPicturesTest::dragOver(const engine::Node* tool, engine::Vec2 to, double seconds) {
    const engine::Vec2 from = viewPointOf(tool);
    drag(from, {to.x, window_.height - to.y}, 5);
    runSeconds(seconds);
}

struct ScreenRow {
    const char* name;
    game::ScreenId id;
    /// Shows the screen and plays everything on it that does not leave it.
    std::function<void(ScreenPicturesTest&)> showAndPlay;
};

const ScreenRow kScreens[] = {
    {"MainMenu", game::ScreenId::Title,
     [](ScreenPicturesTest& t) {
         auto screen = t.show<game::MainMenu>();
         for (int i = 0; i < 3; ++i) t.tap(screen->nextArrow);
         for (int i = 0; i < 3; ++i) t.tap(screen->prevArrow);
     }},
    {"GameLayer2", game::ScreenId::Spa,
     [](ScreenPicturesTest& t) {
         LevelIndex = 1;
         auto screen = t.show<game::GameLayer2>();
         t.playToolbar(screen->toolbar);
         // Every step's tools over the face, the shower long enough to wash a layer off.
         for (int step = 0; step <= game::GameLayer2::kLastStep; ++step) {
             for (engine::Sprite* tool : {screen->bubbleTool, screen->shampooBottle, screen->shower, screen->towel,
                                          screen->faceWashBottle, screen->faceWashBrush, screen->steamer,
                                          screen->tweezers, screen->pimplePin}) {
                 if (!tool->isVisible()) continue;
                 t.dragOver(tool, screen->shampooLayer->getPosition(), tool == screen->shower ? 3.0 : 0.2);
             }
             if (step < game::GameLayer2::kLastStep) t.tap(screen->toolbar.nextArrow);
         }
     }},
    {"Makeover", game::ScreenId::Makeup,
     [](ScreenPicturesTest& t) {
         auto screen = t.show<game::Makeover>();
         t.playToolbar(screen->toolbar);
         for (int page = 0; page < 2; ++page) {
             for (const game::MakeupBox& row : game::kMakeupBoxes) {
                 if (row.page != page) continue;
                 for (int i = 0; i < row.itemMax + 1; ++i) t.tap(screen.get()->*row.box);
             }
             if (page == 0) t.tap(screen->toolbar.nextArrow);
         }
     }},
    {"Dressup", game::ScreenId::Dressup,
     [](ScreenPicturesTest& t) {
         // Every face picture the make-up screen can hand over, at its largest value.
         EyeIndex = EyeBrowIndex = EyeBackIndex = EyeBorderIndex = ChickIndex = 6;
         LipIndex = 7;
         auto screen = t.show<game::Dressup>();
         t.playToolbar(screen->toolbar);
         for (int page = 0; page < game::kWardrobeIconPages; ++page) {
             for (const game::WardrobeCategory& row : game::kWardrobeCategories) {
                 if (row.page != page) continue;
                 for (int i = 0; i < screen->itemMax[row.category] + 1; ++i) t.tap(screen->icon(row.category));
             }
             t.tap(screen->toolbar.nextArrow);
         }
         for (int i = 0; i < 11; ++i) t.tap(screen->backgroundButton);
     }},
    {"Certificate", game::ScreenId::Certificate,
     [](ScreenPicturesTest& t) {
         // Without a snapshot file: the snapshot itself is not an asset, the frame pictures are.
         auto screen = t.show<game::Certificate>();
         for (auto* button : {screen->facebookButton, screen->twitterButton, screen->emailButton, screen->moreButton,
                              screen->photoButton}) {
             t.tap(button);
         }
     }},
};

TEST_F(ScreenPicturesTest, EveryPictureAndSoundAScreenUsesIsListed) {
    const auto listed = game::allAssetNames();
    auto isListed = [&](const std::string& name) { return std::binary_search(listed.begin(), listed.end(), name); };
    for (const ScreenRow& row : kScreens) {
        for (bool tallPhone : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (tallPhone ? " on the tall phone" : " on the tablet"));
            startEngine(tallPhone ? engine::Size{640, 1136} : engine::Size{768, 1024});
            deviceCheck = tallPhone ? game::kTallPhoneProfile : 0;
            row.showAndPlay(*this);

            const auto pictures = engine::SceneController::instance().getTextureCache().names();
            // A screen that asked for nothing would pass for the wrong reason.
            EXPECT_GT(pictures.size(), 3u);
            for (const std::string& name : pictures) EXPECT_TRUE(isListed(name)) << name << " is not in the asset list";
            const std::vector<std::string> ahead = game::screenEffects(row.id);
            for (const auto& effect : recorder().playedEffects()) {
                EXPECT_TRUE(isListed(effect.file)) << effect.file << " is not in the asset list";
                EXPECT_NE(std::find(ahead.begin(), ahead.end(), effect.file), ahead.end())
                    << effect.file << " is played but not decoded ahead";
            }
            const std::string& music = recorder().musicFile();
            if (!music.empty()) {
                EXPECT_TRUE(isListed(music)) << music << " is not in the asset list";
            }
        }
    }
}

}  // namespace
