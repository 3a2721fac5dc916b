// The wardrobe of the dress-up screen: every category's cycle through its pictures, the red, green
// and blue tints and hidden, driven by taps on its icon on its own page; icons of other pages and
// taps beside the icons change nothing; the layer takes each picture's own size.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "game/dressup/dressup.h"
#include "game/dressup/wardrobe.h"
#include "game/support/play_screen_fixture.h"

namespace {

using glowtest::PlayScreenTest;

constexpr engine::Color3B kUntinted{255, 255, 255};
constexpr engine::Color3B kRed{255, 0, 0};
constexpr engine::Color3B kGreen{0, 255, 0};
constexpr engine::Color3B kBlue{0, 0, 255};

class WardrobeTest : public PlayScreenTest {
protected:
    /// A dress-up screen turned to the page of `category`'s icon with the next arrow.
    std::shared_ptr<game::Dressup> showOnPageOf(int category) {
        auto screen = show<game::Dressup>();
        for (int page = 0; page < game::wardrobeCategory(category)->page; ++page) tap(screen->toolbar.nextArrow);
        return screen;
    }
};

struct CycleCase {
    int category;
    int taps;
    /// What the layer shows afterwards (when visible).
    const char* picture;
    engine::Color3B tint;
    bool visible;
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << "category " << c.category << ", " << c.taps << " taps"; }

const CycleCase kCycles[] = {
    // Category 1, Buti: six earrings.
    {1, 1, "ipad_MO_Buti_1.png", kUntinted, true},
    {1, 6, "ipad_MO_Buti_6.png", kUntinted, true},
    {1, 7, "ipad_MO_Buti_1.png", kRed, true},
    {1, 24, "ipad_MO_Buti_6.png", kBlue, true},
    {1, 25, nullptr, kUntinted, false},
    // Category 2, hair.
    {2, 2, "ipad_S_MO_Hair_2.png", kUntinted, true},
    {2, 14, "ipad_S_MO_Hair_2.png", kGreen, true},
    {2, 25, nullptr, kUntinted, false},
    // Category 3, dress: twelve pictures.
    {3, 1, "ipad_MO_Dress_1.png", kUntinted, true},
    {3, 12, "ipad_MO_Dress_12.png", kUntinted, true},
    {3, 13, "ipad_MO_Dress_1.png", kRed, true},
    {3, 30, "ipad_MO_Dress_6.png", kGreen, true},
    {3, 48, "ipad_MO_Dress_12.png", kBlue, true},
    {3, 49, nullptr, kUntinted, false},
    {3, 50, "ipad_MO_Dress_1.png", kUntinted, true},
    // Category 4, Gogle (shoes).
    {4, 3, "ipad_MO_Gogle_3.png", kUntinted, true},
    {4, 19, "ipad_MO_Gogle_1.png", kBlue, true},
    {4, 25, nullptr, kUntinted, false},
    // Category 5, Neckles.
    {5, 8, "ipad_MO_Neckles_2.png", kRed, true},
    {5, 25, nullptr, kUntinted, false},
    // Category 6, the crown icon steps the Purse layer.
    {6, 1, "ipad_MO_Purse_1.png", kUntinted, true},
    {6, 18, "ipad_MO_Purse_6.png", kGreen, true},
    {6, 25, nullptr, kUntinted, false},
    // Category 7, flower: five pictures.
    {7, 5, "ipad_Flower_5.png", kUntinted, true},
    {7, 6, "ipad_Flower_1.png", kRed, true},
    {7, 11, "ipad_Flower_1.png", kGreen, true},
    {7, 20, "ipad_Flower_5.png", kBlue, true},
    {7, 21, nullptr, kUntinted, false},
    {7, 22, "ipad_Flower_1.png", kUntinted, true},
    // Category 8, gloves.
    {8, 10, "ipad_Gloves_4.png", kRed, true},
    {8, 25, nullptr, kUntinted, false},
    // Category 9, socks.
    {9, 24, "ipad_socks_6.png", kBlue, true},
    {9, 25, nullptr, kUntinted, false},
    {9, 26, "ipad_socks_1.png", kUntinted, true},
};

class WardrobeCycleTest : public WardrobeTest, public testing::WithParamInterface<CycleCase> {};

TEST_P(WardrobeCycleTest, TapsStepPicturesThenTintsThenHide) {
    const CycleCase& c = GetParam();
    auto screen = showOnPageOf(c.category);
    engine::Sprite* icon = screen->icon(c.category);
    engine::Sprite* layer = screen->layer(c.category);
    ASSERT_TRUE(icon->isVisible());
    const int clicks = clicksPlayed();
    for (int i = 0; i < c.taps; ++i) tap(icon);

    EXPECT_EQ(layer->isVisible(), c.visible);
    if (c.visible) {
        EXPECT_EQ(layer->pictureName(), c.picture);
        EXPECT_EQ(layer->getColor(), c.tint);
    }
    const int itemMax = screen->itemMax[c.category];
    EXPECT_EQ(screen->itemIndex[c.category], c.taps % (itemMax + 1));
    EXPECT_EQ(clicksPlayed(), clicks) << "icon taps are silent";
    // Every other category is untouched.
    for (int other = 1; other <= 9; ++other) {
        if (other == c.category) continue;
        EXPECT_EQ(screen->itemIndex[other], 0) << other;
        EXPECT_TRUE(screen->layer(other)->isVisible()) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, WardrobeCycleTest, testing::ValuesIn(kCycles),
                         [](const testing::TestParamInfo<CycleCase>& info) {
                             return "Category" + std::to_string(info.param.category) + "Taps" +
                                    std::to_string(info.param.taps);
                         });

TEST_F(WardrobeTest, ThePictureOnShowTakesItsOwnSize) {
    auto screen = show<game::Dressup>();
    tap(screen->icon(1));
    tap(screen->icon(1));
    const auto& texture = engine::SceneController::instance().getTextureCache().getTexture("ipad_MO_Buti_2.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(screen->buti->getContentSize().width, static_cast<float>(texture->width()));
    EXPECT_EQ(screen->buti->getContentSize().height, static_cast<float>(texture->height()));
}

// The icons of the other two pages share each slot's place, hidden, and come earlier in the order
// a tap tests them for pages 1 and 2: a tap there must reach only the icon of the page on show.
TEST_F(WardrobeTest, TapsOnIconsOfHiddenPagesDoNothing) {
    auto screen = show<game::Dressup>();
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        for (int slot = 0; slot < 3; ++slot) {
            const int shown = 1 + page * 3 + slot;
            const std::vector<int> before(screen->itemIndex + 1, screen->itemIndex + 10);
            tap(screen->icon(shown));
            for (int category = 1; category <= 9; ++category) {
                const int expected = before[category - 1] + (category == shown ? 1 : 0);
                EXPECT_EQ(screen->itemIndex[category], expected) << "category " << category;
            }
        }
        if (page < 2) tap(screen->toolbar.nextArrow);
    }
    // On the last page every icon is hidden: their places answer nothing.
    tap(screen->toolbar.nextArrow);
    ASSERT_EQ(screen->pageIndex, 3);
    const std::vector<int> before(screen->itemIndex + 1, screen->itemIndex + 10);
    for (int category = 1; category <= 9; ++category) tap(screen->icon(category));
    EXPECT_EQ(std::vector<int>(screen->itemIndex + 1, screen->itemIndex + 10), before);
}

TEST_F(WardrobeTest, TapsBesideTheIconsChangeNothing) {
    auto screen = show<game::Dressup>();
    // On the character, between two icons, and on the tray's edge.
    for (engine::Vec2 viewPoint : {engine::Vec2{384, 500}, engine::Vec2{275, 914}, engine::Vec2{20, 1010}}) {
        queueTapAt(viewPoint);
        runFrames(1);
    }
    for (int category = 1; category <= 9; ++category) {
        EXPECT_EQ(screen->itemIndex[category], 0) << category;
        EXPECT_EQ(screen->layer(category)->pictureName(), game::wardrobeCategory(category)->family.name(1));
    }
}

// ---- The rules on their own -------------------------------------------------------------------

TEST(WardrobeRules, PositionsWrapToHiddenPastTheLastBlue) {
    EXPECT_EQ(game::nextWardrobePosition(0, 24, 0), 1);
    EXPECT_EQ(game::nextWardrobePosition(23, 24, 0), 24);
    EXPECT_EQ(game::nextWardrobePosition(24, 24, 0), 0);
}

TEST(WardrobeRules, APositionNamesAPictureAndATint) {
    struct Case {
        int p, count, picture;
        engine::Color3B tint;
    };
    const Case cases[] = {{1, 5, 1, kUntinted}, {5, 5, 5, kUntinted}, {6, 5, 1, kRed},    {10, 5, 5, kRed},
                          {11, 5, 1, kGreen},   {16, 5, 1, kBlue},     {20, 5, 5, kBlue}, {13, 12, 1, kRed}};
    for (const Case& c : cases) {
        const game::WardrobeLook look = game::wardrobeLook(c.p, c.count);
        EXPECT_EQ(look.picture, c.picture) << c.p << " of " << c.count;
        EXPECT_EQ(look.tint, c.tint) << c.p << " of " << c.count;
    }
    EXPECT_EQ(game::wardrobeLook(0, 6).picture, 0) << "hidden names no picture";
}

}  // namespace
