// The next screen's pictures decoded ahead: each screen's entry list is exactly what its build
// loads (one row per screen, window and state, so a picture added to a screen without its row
// fails here), and while a screen runs the cache decodes the list of the screen it leads to, which
// that screen then uses whole, with no timer left to keep the frames from resting.
#include "game/app/screen_lookahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/texture_cache.h"
#include "game/certificate/certificate.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/dressup/dressup.h"
#include "game/dressup/dressup_pictures.h"
#include "game/makeup/makeover.h"
#include "game/spa/game_layer2.h"
#include "game/support/play_screen_fixture.h"
#include "game/title/main_menu.h"

namespace {

using game::EntryState;
using game::ScreenId;

class ScreenLookaheadTest : public glowtest::PlayScreenTest {
protected:
    static engine::TextureCache& cache() { return engine::SceneController::instance().getTextureCache(); }
    static std::vector<std::string> sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    /// `names` less those already cached, sorted: what a prefetch of them decodes.
    static std::vector<std::string> notCached(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const std::string& name : names) {
            if (!cache().contains(name)) out.push_back(name);
        }
        return sorted(out);
    }
    void build(ScreenId id) {
        switch (id) {
            case ScreenId::Title: show<game::MainMenu>(); break;
            case ScreenId::Spa: show<game::GameLayer2>(); break;
            case ScreenId::Makeup: show<game::Makeover>(); break;
            case ScreenId::Dressup: show<game::Dressup>(); break;
            case ScreenId::Certificate: show<game::Certificate>(); break;
        }
    }
};

game::LookState look(std::initializer_list<std::pair<int, int32_t>> values) {
    game::LookState out;
    for (auto [kind, value] : values) out.kind[kind] = value;
    return out;
}

struct EntryRow {
    const char* what;
    ScreenId screen;
    engine::Size window;
    int32_t device;
    int32_t level;
    game::LookState look;
};

constexpr engine::Size kTablet{768, 1024};
constexpr engine::Size kRetina{1536, 2048};
constexpr engine::Size kTallPhone{640, 1136};
constexpr engine::Size kLandscapeTallPhone{1136, 640};

const EntryRow kEntryRows[] = {
    {"title", ScreenId::Title, kTablet, 0, 1, {}},
    {"title, tall phone", ScreenId::Title, kTallPhone, 5, 1, {}},
    {"spa", ScreenId::Spa, kTablet, 0, 1, {}},
    {"spa, retina", ScreenId::Spa, kRetina, 0, 1, {}},
    {"spa, tall phone", ScreenId::Spa, kTallPhone, 5, 1, {}},
    {"spa, landscape tall phone", ScreenId::Spa, kLandscapeTallPhone, 5, 1, {}},
    {"spa, no treatment chosen", ScreenId::Spa, kTablet, 0, 0, {}},
    {"make-up", ScreenId::Makeup, kTablet, 0, 1, {}},
    {"make-up, tall phone", ScreenId::Makeup, kTallPhone, 5, 1, {}},
    {"dress-up, nothing chosen", ScreenId::Dressup, kTablet, 0, 1, {}},
    {"dress-up, every layer chosen", ScreenId::Dressup, kTablet, 0, 1,
     look({{1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 7}, {7, 3}})},
    {"dress-up, shine lip only", ScreenId::Dressup, kTallPhone, 5, 1, look({{7, 2}})},
    {"dress-up, eye and cheek", ScreenId::Dressup, kTablet, 0, 1, look({{1, 3}, {5, 6}})},
    {"certificate", ScreenId::Certificate, kTablet, 0, 1, {}},
    {"certificate, tall phone", ScreenId::Certificate, kTallPhone, 5, 1, {}},
    {"certificate, landscape tall phone", ScreenId::Certificate, kLandscapeTallPhone, 5, 1, {}},
};

TEST_F(ScreenLookaheadTest, EachScreensEntryListIsWhatItsBuildLoads) {
    for (const EntryRow& row : kEntryRows) {
        SCOPED_TRACE(row.what);
        startEngine(row.window);
        deviceCheck = row.device;
        LevelIndex = row.level;
        EyeIndex = row.look.kind[1];
        EyeBrowIndex = row.look.kind[2];
        EyeBackIndex = row.look.kind[3];
        EyeBorderIndex = row.look.kind[4];
        ChickIndex = row.look.kind[5];
        LipIndex = row.look.kind[6];
        SineLipIndex = row.look.kind[7];
        const EntryState state = EntryState::current();
        EXPECT_EQ(state.look, row.look);
        const std::vector<std::string> listed = game::entryPictures(row.screen, state);
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size()) << "names repeat";
        build(row.screen);
        EXPECT_EQ(sorted(listed), cache().names());
    }
}

TEST_F(ScreenLookaheadTest, TheTitleDecodesTheScreenOfTheCardItShowsFirstAndLeavesTheFramesStill) {
    game::SceneManager::OnMainMenu();
    runFrames(2);
    cache().waitForPrefetch();
    EXPECT_EQ(cache().prefetchedNames(), notCached(game::entryPictures(ScreenId::Spa, EntryState::current())));
    // Nothing is left waiting to run, so a front end may rest while nothing moves.
    EXPECT_TRUE(engine::SceneController::instance().isStill());
}

TEST_F(ScreenLookaheadTest, TheDressupScreenUsesEveryPictureTheMakeupScreenHadDecodedForIt) {
    // The look an earlier play-through handed over; the choices made now replace it.
    EyeIndex = 5;
    ChickIndex = 4;
    game::SceneManager::goMakeover();
    runFrames(2);
    auto* makeover = dynamic_cast<game::Makeover*>(engine::SceneController::instance().getRunningScene()->getChildren().front().get());
    ASSERT_NE(makeover, nullptr);
    // Choices on both pages of boxes: the make-up screen loads each chosen picture itself.
    tap(makeover->eyeBox);
    tap(makeover->eyeBox);
    tap(makeover->eyeBackBox);
    makeover->onmnunext(nullptr);
    runFrames(1);
    tap(makeover->cheekBox);
    tap(makeover->shineLipBox);
    runFrames(1);
    cache().waitForPrefetch();
    const std::vector<std::string> ahead = cache().prefetchedNames();
    EXPECT_FALSE(ahead.empty());
    const std::vector<std::string> before = cache().names();

    makeover->onmnunext(nullptr);  // leaves for the dress-up screen, built at once
    EXPECT_TRUE(cache().contains(game::dressup::kBodyPicture));
    EXPECT_TRUE(cache().prefetchedNames().empty()) << "decoded ahead and not used: " << cache().prefetchedNames().front();
    for (const std::string& name : cache().names()) {
        const bool known = std::binary_search(before.begin(), before.end(), name) ||
                           std::binary_search(ahead.begin(), ahead.end(), name);
        EXPECT_TRUE(known) << name << " was decoded on entry, not ahead";
    }

    // Once it runs, the dress-up screen decodes the certificate's.
    runFrames(3);
    ASSERT_NE(dynamic_cast<game::Dressup*>(engine::SceneController::instance().getRunningScene()->getChildren().front().get()),
              nullptr);
    cache().waitForPrefetch();
    EXPECT_EQ(cache().prefetchedNames(), notCached(game::entryPictures(ScreenId::Certificate, EntryState::current())));
}

}  // namespace
