// The next screen's pictures decoded ahead: each screen's entry list is exactly what its build
// loads, its render targets too (one row per screen, window and state, so a picture added to a
// screen without its row fails here), and while a screen runs the cache decodes the list of the screen it leads to, which
// that screen then uses whole (and the sound effects of both screens), with no timer left to keep the
// frames from resting.
#include "game/app/screen_lookahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/frame_composer.h"
#include "engine/render/png_writer.h"
#include "engine/render/recording_canvas.h"
#include "engine/render/variant_key.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/scoped_pixel_order.h"
#include "game/certificate/certificate.h"
#include "game/common/game_state.h"
#include "game/common/snapshot_capture.h"
#include "game/common/scene_manager.h"
#include "game/dressup/dressup.h"
#include "game/dressup/dressup_pictures.h"
#include "game/dressup/wardrobe.h"
#include "game/makeup/makeover.h"
#include "game/spa/game_layer2.h"
#include "game/spa/spa_pictures.h"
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

/// The sizes of the render targets under `node`, in tree order.
void collectRenderTargets(const engine::Node& node, std::vector<engine::Size>& sizes) {
    if (const auto* target = dynamic_cast<const engine::RenderTarget*>(&node)) sizes.push_back(target->getContentSize());
    for (const auto& child : node.getChildren()) collectRenderTargets(*child, sizes);
}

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
        // The render targets it makes are the ones whose memory is mapped in ahead.
        std::vector<engine::Size> targets;
        collectRenderTargets(*engine::SceneController::instance().getRunningScene(), targets);
        EXPECT_EQ(targets, game::entryRenderTargets(row.screen, state));
    }
}

TEST_F(ScreenLookaheadTest, TheTitleDecodesTheScreenOfTheCardItShowsFirstAndLeavesTheFramesStill) {
    game::SceneManager::OnMainMenu();
    runFrames(2);
    cache().waitForPrefetch();
    EXPECT_EQ(cache().prefetchedNames(), notCached(game::entryPictures(ScreenId::Spa, EntryState::current())));
    // The title's own click and the spa's tool sounds, each once.
    const std::vector<std::string> effects{game::kClickSound, game::spa::kHairDryerSound, game::spa::kMaskSound,
                                           game::spa::kWaterSound};
    EXPECT_EQ(recorder().prefetchedEffects(), effects);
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

/// What an entering frame left: its pixels, and the resampled copies each picture it drew holds.
struct EnteringFrame {
    std::vector<uint8_t> pixels;
    std::map<std::string, std::vector<engine::VariantKey>> copies;
};

struct AheadRow {
    const char* what;
    ScreenId screen;
    engine::Size window;
    int32_t device;
};

constexpr engine::Size kLarge{3072, 4096};
constexpr engine::Size kPhoneHd{1080, 1920};
constexpr const char* kSnapshot = "(snapshot)";

// The phone (1080 x 1920) is not 3:4: there the window's scale and the uniform one differ.
const AheadRow kAheadRows[] = {
    {"title", ScreenId::Title, kTablet, 0},
    {"title, retina", ScreenId::Title, kRetina, 0},
    {"title, large", ScreenId::Title, kLarge, 0},
    {"title, phone", ScreenId::Title, kPhoneHd, 0},
    {"spa", ScreenId::Spa, kTablet, 0},
    {"spa, retina", ScreenId::Spa, kRetina, 0},
    {"spa, large", ScreenId::Spa, kLarge, 0},
    {"spa, tall phone", ScreenId::Spa, kTallPhone, 5},
    {"spa, phone", ScreenId::Spa, kPhoneHd, 0},
    {"make-up", ScreenId::Makeup, kTablet, 0},
    {"make-up, retina", ScreenId::Makeup, kRetina, 0},
    {"make-up, large", ScreenId::Makeup, kLarge, 0},
    {"make-up, tall phone", ScreenId::Makeup, kTallPhone, 5},
    {"make-up, phone", ScreenId::Makeup, kPhoneHd, 0},
    {"dress-up", ScreenId::Dressup, kTablet, 0},
    {"dress-up, retina", ScreenId::Dressup, kRetina, 0},
    {"dress-up, large", ScreenId::Dressup, kLarge, 0},
    {"dress-up, tall phone", ScreenId::Dressup, kTallPhone, 5},
    {"dress-up, phone", ScreenId::Dressup, kPhoneHd, 0},
    {"certificate", ScreenId::Certificate, kTablet, 0},
    {"certificate, retina", ScreenId::Certificate, kRetina, 0},
    {"certificate, large", ScreenId::Certificate, kLarge, 0},
    {"certificate, phone", ScreenId::Certificate, kPhoneHd, 0},
};

class CopiesAheadTest : public ScreenLookaheadTest {
protected:
    /// Builds `row`'s screen in a fresh game, its pictures decoded (and their copies made) ahead
    /// or not, and composes its entering frame.
    EnteringFrame enter(const AheadRow& row, bool ahead) {
        startEngine(row.window);
        deviceCheck = row.device;
        LevelIndex = 1;
        // The certificate follows the dress-up screen's finish, which has saved the snapshot.
        if (row.screen == ScreenId::Certificate) {
            engine::Image snapshot(static_cast<int>(row.window.width), static_cast<int>(row.window.height));
            std::fill(snapshot.pixels.begin(), snapshot.pixels.end(), uint8_t{200});
            EXPECT_TRUE(engine::writePngFile(snapshot, game::snapshotPath()));
        }
        if (ahead) {
            cache().prefetch(game::entryPicturesAhead(row.screen, EntryState::current()),
                             static_cast<int>(row.window.width), static_cast<int>(row.window.height));
            cache().waitForPrefetch();
        }
        build(row.screen);
        engine::FrameComposer composer(static_cast<int>(row.window.width), static_cast<int>(row.window.height));
        composer.compose(*engine::SceneController::instance().getRunningScene());
        EnteringFrame out;
        out.pixels.assign(composer.frame().pixels.begin(), composer.frame().pixels.end());
        engine::RecordingCanvas canvas;
        engine::SceneController::instance().getRunningScene()->visit(canvas, engine::AffineTransform::identity());
        // The snapshot is read from its path, in each fresh game's own data folder.
        for (const engine::TextureQuad& quad : canvas.quads()) {
            const std::string& name = quad.texture->name();
            out.copies[name == game::snapshotPath() ? kSnapshot : name] = engine::heldCopyKeys(*quad.texture);
        }
        return out;
    }
};

TEST_F(CopiesAheadTest, EachScaleAheadIsTheCopyTheEnteringFrameMakesAndNoLargeCopyIsLeftOut) {
    for (const AheadRow& row : kAheadRows) {
        SCOPED_TRACE(row.what);
        startEngine(row.window);
        deviceCheck = row.device;
        LevelIndex = 1;
        const EnteringFrame frame = enter(row, false);
        const auto pictures = game::entryPicturesAhead(row.screen, EntryState::current());
        std::set<std::string> listed;
        for (const engine::TextureCache::PictureAhead& picture : pictures) {
            if (picture.scales.empty()) continue;
            listed.insert(picture.name);
            auto drawn = frame.copies.find(picture.name);
            if (drawn == frame.copies.end()) {
                ADD_FAILURE() << picture.name << " is not drawn in the entering frame";
                continue;
            }
            const auto texture = cache().getTexture(picture.name);
            for (const auto& scale : picture.scales) {
                const auto key = engine::wholePictureKey(texture->width(), texture->height(), scale.x, scale.y);
                if (!key) continue;
                const bool made = std::any_of(drawn->second.begin(), drawn->second.end(),
                                              [&](const engine::VariantKey& k) { return k == *key; });
                EXPECT_TRUE(made) << picture.name << " at " << scale.x << " x " << scale.y
                                  << " is not the copy the entering frame makes";
            }
        }
        // A copy of at least a sixteenth of the frame made on entry and not ahead would be paid on entry.
        const std::size_t large = static_cast<std::size_t>(row.window.width * row.window.height) * 4 / 16;
        // The snapshot, written just before the certificate shows it, is not an asset decoded ahead.
        for (const auto& [name, keys] : frame.copies) {
            if (name == kSnapshot) continue;
            for (const engine::VariantKey& key : keys) {
                const std::size_t bytes = static_cast<std::size_t>(key.width) * key.height * 4;
                EXPECT_TRUE(bytes < large || listed.count(name) != 0)
                    << name << ": a " << key.width << " x " << key.height << " copy is made on entry, not ahead";
            }
        }
    }
}

TEST_F(CopiesAheadTest, AnEnteringFrameAfterCopiesMadeAheadEqualsOneWithout) {
    for (engine::PixelOrder order : {engine::PixelOrder::Rgba, engine::PixelOrder::Bgra}) {
        testsupport::ScopedPixelOrder scoped(order);
        for (const AheadRow& row : kAheadRows) {
            SCOPED_TRACE(row.what);
            // Both orders at the smaller sizes.
            if (order == engine::PixelOrder::Bgra && row.window == kLarge) continue;
            const EnteringFrame without = enter(row, false);
            const EnteringFrame with = enter(row, true);
            EXPECT_TRUE(with.pixels == without.pixels) << "the entering frame's pixels differ";
            // The cache holds the same copies, asked for in the same order.
            EXPECT_EQ(with.copies.size(), without.copies.size());
            for (const auto& [name, keys] : without.copies) {
                auto other = with.copies.find(name);
                ASSERT_NE(other, with.copies.end()) << name;
                EXPECT_TRUE(other->second == keys) << name << ": " << other->second.size() << " copies against "
                                                   << keys.size();
            }
        }
    }
}


// ---- The certificate entered from dress-up's finish: the snapshot's copies made by its save ----

struct FinishRow {
    const char* what;
    engine::Size window;
    int32_t device;
    /// The snapshot's copies the certificate draws there: the photo always, the background too
    /// where the snapshot is stretched over it (the tall phone's splash).
    std::size_t copies;
};

const FinishRow kFinishRows[] = {
    {"tablet", kTablet, 0, 1},
    {"tall phone", kTallPhone, 5, 2},
};

class FinishCopiesAheadTest : public ScreenLookaheadTest {
protected:
    /// The certificate on screen, as a player reaches it: dress-up's finish pressed on its last page and
    /// the follow-up run once the save is done.
    game::Certificate* finishDressup(const FinishRow& row) {
        startEngine(row.window);
        deviceCheck = row.device;
        LevelIndex = 1;
        auto screen = show<game::Dressup>();
        while (screen->pageIndex < game::kLastWardrobePage) tap(screen->toolbar.nextArrow);
        tap(screen->toolbar.finishButton);
        runSeconds(0.2);
        return runningCertificate();
    }
    static game::Certificate* runningCertificate() {
        engine::Scene* scene = engine::SceneController::instance().getRunningScene();
        return scene && !scene->getChildren().empty()
                   ? dynamic_cast<game::Certificate*>(scene->getChildren().front().get())
                   : nullptr;
    }
    /// The same copies, in any order of use.
    static bool sameKeys(const std::vector<engine::VariantKey>& a, const std::vector<engine::VariantKey>& b) {
        return a.size() == b.size() && std::is_permutation(a.begin(), a.end(), b.begin());
    }
    static std::vector<uint8_t> compose(const FinishRow& row) {
        engine::FrameComposer composer(static_cast<int>(row.window.width), static_cast<int>(row.window.height));
        composer.compose(*engine::SceneController::instance().getRunningScene());
        return {composer.frame().pixels.begin(), composer.frame().pixels.end()};
    }
};

TEST_F(FinishCopiesAheadTest, TheEnteringFrameFindsEverySnapshotCopyItDrawsMadeAndEqualsAnEntryWithout) {
    for (const FinishRow& row : kFinishRows) {
        SCOPED_TRACE(row.what);
        game::Certificate* certificate = finishDressup(row);
        ASSERT_NE(certificate, nullptr) << "the finish did not open the certificate";
        ASSERT_TRUE(certificate->snapshotShown);
        const engine::Texture* snapshot = certificate->photo->getTexture().get();
        ASSERT_EQ(snapshot, certificate->background->getTexture().get());
        const std::vector<engine::VariantKey> ahead = engine::heldCopyKeys(*snapshot);
        EXPECT_EQ(ahead.size(), row.copies) << "the snapshot's copies were not made by its save";

        const std::vector<uint8_t> entered = compose(row);
        // A copy the frame asked for and did not find would be made now, beside the ones held, or
        // (when another copy of the picture is held) at its next request: a full redraw.
        EXPECT_TRUE(sameKeys(engine::heldCopyKeys(*snapshot), ahead)) << "the entering frame made a copy of the snapshot";
        compose(row);
        EXPECT_TRUE(sameKeys(engine::heldCopyKeys(*snapshot), ahead))
            << "the entering frame asked for a copy of the snapshot that was not made ahead";

        // The same screen from the same file, every picture decoded afresh and no copy made ahead.
        cache().removeAll();
        show<game::Certificate>();
        game::Certificate* without = runningCertificate();
        ASSERT_NE(without, nullptr);
        ASSERT_NE(without->photo->getTexture().get(), snapshot);
        EXPECT_TRUE(engine::heldCopyKeys(*without->photo->getTexture()).empty());
        EXPECT_TRUE(compose(row) == entered) << "the entering frame's pixels differ from an entry without copies ahead";
        // A picture drawn at a second scale gets that copy on its second request: by the next
        // frame the fresh screen holds a copy for every scale its frames ask for.
        compose(row);
        EXPECT_TRUE(sameKeys(engine::heldCopyKeys(*without->photo->getTexture()), ahead))
            << "the copies made ahead are not the ones the frames ask for";
    }
}

}  // namespace
