// The title screen: its layout on normal and tall-phone windows, paging at both ends, card taps on
// each page (look state cleared for make-up and dress-up, kept for spa), taps that miss or hit an
// arrow, the music by the sound setting, the footer banner and the factory.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings_store.h"
#include "game/common/scene_manager.h"
#include "game/common/shared_audio.h"
#include "game/dressup/dressup.h"
#include "game/makeup/makeover.h"
#include "game/spa/game_layer2.h"
#include "game/title/main_menu.h"
#include "tests/game/app/game_test_fixture.h"
#include "tests/support/failing_layer_inits.h"

namespace {

using engine::Vec2;
using game::MainMenu;

// Drives the title screen through a real launch: a test picks a window size, launches, takes the
// running MainMenu and then reads its nodes, calls its arrow handlers or feeds it touches.
// Expected positions are in layer space, where y grows upward, while touches go in as view points,
// where y grows downward, so viewPointOf() converts between the two. The parameterized suites take
// their windows, key presses and expected numbers from tables of cases. Seven global look indices
// are the state watched across a tap: setLookState() fills them beforehand and lookState() reads
// them back to show whether they were cleared or kept.
class TitleScreen : public game_test::CleanGameTest {
protected:
    /// Launches on a window and returns the title screen it shows.
    MainMenu& launchOn(float width, float height) {
        // The window is set before the launch because the screen lays itself out for the window
        // size when it is built.
        useWindow(width, height);
        launch();
        MainMenu* menu = runningScreen<MainMenu>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }

    static void setLookState(int32_t v) {
        // One value for all seven indices lets a test compare the whole state with
        // std::vector<int32_t>(7, v), so a single index that was missed when clearing makes the
        // comparison fail.
        EyeIndex = EyeBrowIndex = EyeBackIndex = EyeBorderIndex = ChickIndex = LipIndex = SineLipIndex = v;
    }
    static std::vector<int32_t> lookState() {
        // Must list the same indices as setLookState(); one left out here would no longer be
        // covered by the seven-element comparisons.
        return {EyeIndex, EyeBrowIndex, EyeBackIndex, EyeBorderIndex, ChickIndex, LipIndex, SineLipIndex};
    }
};

// Compares with gtest's float tolerance of four units in the last place, since the expected values
// are products of rounded scales. Both checks are non-fatal, so a misplaced node reports x and y
// together, and `what` tells which node it was.
void expectAt(const engine::Node& node, Vec2 expected, const char* what) {
    EXPECT_FLOAT_EQ(node.getPositionX(), expected.x) << what;
    EXPECT_FLOAT_EQ(node.getPositionY(), expected.y) << what;
}

// ---- Layout ---------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    float width, height;
    // The background is stretched by each axis on its own, so its two scales may differ.
    Vec2 backgroundScale;
    // The smaller of the two axis scales, used for both axes of the title, cards and arrows so
    // that their pictures keep their proportions. On 1080 x 1920 it is min(1.40625, 1.875) =
    // 1.40625.
    float minScale;
    // Expected node positions on page 0, in layer space.
    Vec2 title, spa, makeover, dressup, next, prev;
};

// gtest finds this by argument-dependent lookup and prints the case's name in failure messages;
// without it the struct would be dumped as raw bytes. It has to stay in the same namespace as the
// struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Worked out by hand from the design rectangles: every window scales the rectangle centres by
// W / 768 and H / 1024; tall phones use their own rectangles. Off-screen cards sit 1.5 W and 2 W
// to the right.
constexpr float kPortraitX = 640.0f / 768.0f, kPortraitY = 1136.0f / 1024.0f;
constexpr float kLandscapeX = 1136.0f / 768.0f, kLandscapeY = 640.0f / 1024.0f;
const LayoutCase kLayouts[] = {
    {"Ipad", 768, 1024, {1, 1}, 1, {396.5f, 936.5f}, {383, 482.5f}, {1535, 482.5f}, {1919, 482.5f}, {691, 512},
     {77, 512}},
    {"IpadRetina", 1536, 2048, {2, 2}, 2, {793, 1873}, {766, 965}, {5374, 965}, {6910, 965}, {1382, 1024},
     {154, 1024}},
    {"PhoneHd", 1080, 1920, {1.40625f, 1.875f}, 1.40625f, {557.578125f, 1755.9375f}, {538.59375f, 904.6875f},
     {2816.71875f, 904.6875f}, {3576.09375f, 904.6875f}, {971.71875f, 960}, {108.28125f, 960}},
    {"TallPortrait", 640, 1136, {kPortraitX, kPortraitY}, kPortraitX, {384 * kPortraitX, 924.5f * kPortraitY},
     {382 * kPortraitX, 514.5f * kPortraitY}, {1342 * kPortraitX, 514.5f * kPortraitY},
     {1662 * kPortraitX, 514.5f * kPortraitY}, {709.5f * kPortraitX, 502.5f * kPortraitY},
     {54.5f * kPortraitX, 502.5f * kPortraitY}},
    {"TallLandscape", 1136, 640, {kLandscapeX, kLandscapeY}, kLandscapeY, {384 * kLandscapeX, 924.5f * kLandscapeY},
     {382 * kLandscapeX, 514.5f * kLandscapeY}, {2086 * kLandscapeX, 514.5f * kLandscapeY},
     {2654 * kLandscapeX, 514.5f * kLandscapeY}, {709.5f * kLandscapeX, 502.5f * kLandscapeY},
     {54.5f * kLandscapeX, 502.5f * kLandscapeY}},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one TitleScreen already has.
class TitleLayout : public TitleScreen, public testing::WithParamInterface<LayoutCase> {};

TEST_P(TitleLayout, PlacesEveryElementByTheProfile) {
    const LayoutCase& c = GetParam();
    MainMenu& menu = launchOn(c.width, c.height);

    // The background is centred on the window itself and not on a scaled design rectangle.
    expectAt(*menu.background, {c.width / 2, c.height / 2}, "background");
    EXPECT_FLOAT_EQ(menu.background->getScaleX(), c.backgroundScale.x);
    EXPECT_FLOAT_EQ(menu.background->getScaleY(), c.backgroundScale.y);
    expectAt(*menu.title, c.title, "title");
    expectAt(*menu.spaCard, c.spa, "spa card");
    expectAt(*menu.makeoverCard, c.makeover, "make-up card");
    expectAt(*menu.dressupCard, c.dressup, "dress-up card");
    expectAt(*menu.nextArrow, c.next, "next arrow");
    expectAt(*menu.prevArrow, c.prev, "previous arrow");

    EXPECT_FLOAT_EQ(menu.minScale, c.minScale);
    // A range-for over a braced list needs one element type, so every member is cast to const
    // Node* whatever its own pointer type is.
    for (const engine::Node* node : {static_cast<const engine::Node*>(menu.title),
                                     static_cast<const engine::Node*>(menu.spaCard),
                                     static_cast<const engine::Node*>(menu.makeoverCard),
                                     static_cast<const engine::Node*>(menu.dressupCard),
                                     static_cast<const engine::Node*>(menu.nextArrow),
                                     static_cast<const engine::Node*>(menu.prevArrow)}) {
        EXPECT_FLOAT_EQ(node->getScaleX(), c.minScale) << node->pictureName();
        EXPECT_FLOAT_EQ(node->getScaleY(), c.minScale) << node->pictureName();
    }
}

// What the player must see and reach on page 0 stands inside the window on every profile.
TEST_P(TitleLayout, KeepsTheTitleTheCardOnShowAndBothArrowsInsideTheWindow) {
    const LayoutCase& c = GetParam();
    MainMenu& menu = launchOn(c.width, c.height);
    const engine::Rect window(0, 0, c.width, c.height);
    // The make-up and dress-up cards are left out because they start beyond the right edge on page
    // 0: on 768 x 1024 their centres are at x = 1535 and 1919.
    for (const engine::Node* node : {static_cast<const engine::Node*>(menu.title),
                                     static_cast<const engine::Node*>(menu.spaCard),
                                     static_cast<const engine::Node*>(menu.nextArrow),
                                     static_cast<const engine::Node*>(menu.prevArrow)}) {
        // The centre, where a player aims: a picture may overhang an edge by a few pixels.
        const engine::Vec2 centre = node->getPosition();
        EXPECT_TRUE(window.containsPoint(centre)) << node->pictureName() << " at " << centre.x << ", " << centre.y;
    }
}

// The lambda turns the case name into the test's suffix, so names in the table must be unique and
// hold only letters, digits and underscores. Each TEST_P of the suite runs once per window.
INSTANTIATE_TEST_SUITE_P(Windows, TitleLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(TitleScreen, BuildsItsNodesInOrderWithTheirPicturesAndZOrders) {
    MainMenu& menu = launchOn(768, 1024);
    const auto& children = menu.getChildren();
    // Fatal, because the checks below index children 0 to 5.
    ASSERT_EQ(children.size(), 6u);
    // The first five children are the pictures; the sixth is the arrow menu, checked on its own.
    // The cards' z of 1 puts them over the background and title, and the menu's z of 2 puts the
    // arrows over the cards.
    const struct {
        const char* picture;
        int z;
    } expected[] = {{"BG-ipad.jpg", 0},       {"Title-ipad.png", 0},    {"Spa-ipad.png", 1},
                    {"Makeover-ipad.png", 1}, {"Dressup-ipad.png", 1}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(children[i]->pictureName(), expected[i].picture) << i;
        EXPECT_EQ(children[i]->getLocalZOrder(), expected[i].z) << i;
    }
    EXPECT_EQ(children[5].get(), menu.arrowMenu);
    EXPECT_EQ(menu.arrowMenu->getLocalZOrder(), 2);
    // With the menu at the origin, an arrow's position inside the menu equals its position in the
    // layer. The layout checks and the taps aimed at getPosition() depend on that.
    EXPECT_EQ(menu.arrowMenu->getPosition(), Vec2(0, 0));
    ASSERT_EQ(menu.arrowMenu->getChildren().size(), 2u);
    EXPECT_EQ(menu.arrowMenu->getChildren()[0].get(), menu.nextArrow);
    EXPECT_EQ(menu.arrowMenu->getChildren()[1].get(), menu.prevArrow);
    EXPECT_EQ(menu.nextArrow->pictureName(), "BT_Arrow_1-ipad.png");
    // The selected picture is the same as the normal one, so a pressed arrow shows no other image.
    EXPECT_EQ(menu.nextArrow->selectedPictureName(), "BT_Arrow_1-ipad.png");
    EXPECT_EQ(menu.prevArrow->pictureName(), "BT_Arrow_2-ipad.png");
    EXPECT_EQ(menu.prevArrow->selectedPictureName(), "BT_Arrow_2-ipad.png");
    EXPECT_EQ(menu.page, 0.0f);
    EXPECT_EQ(menu.screenName(), "MainMenu");
    EXPECT_NE(menu.touchListener, nullptr);
}

TEST_F(TitleScreen, AsksForTheFooterBannerFirst) {
    launchOn(768, 1024);
    // Fatal, because front() on an empty list is undefined behaviour.
    ASSERT_FALSE(engine::hostRequests().empty());
    EXPECT_EQ(engine::hostRequests().front(), "BannerShow_Footer");
}

TEST_F(TitleScreen, ReportsItsPage) {
    MainMenu& menu = launchOn(768, 1024);
    // Moves off page 0 first, so a report that always gave the starting value would fail.
    menu.onNext(nullptr);
    engine::FieldReport report;
    menu.reportFields(report);
    bool found = false;
    for (const auto& [name, value] : report.entries()) {
        if (name != "page") continue;
        found = true;
        // std::get throws if the field was reported as another type, so this also pins `page` to
        // being reported as a double.
        EXPECT_EQ(std::get<double>(value), 1.0);
    }
    // Without this flag a report with no `page` field at all would pass, since the loop would
    // check nothing.
    EXPECT_TRUE(found);
}

TEST_F(TitleScreen, AFailedLayerInitYieldsNoScreenAndNoBanner) {
    useWindow(768, 1024);
    // Only the next init fails. The first create() uses that failure up, and the last one shows
    // that the screen can still be built afterwards.
    testsupport::failNextLayerInits(1);
    EXPECT_EQ(MainMenu::create(), nullptr);
    // Checked before the second create(), whose success could add a request of its own.
    EXPECT_TRUE(engine::hostRequests().empty());
    EXPECT_NE(MainMenu::create(), nullptr);
}

// ---- Paging ---------------------------------------------------------------------------------

struct PagingCase {
    const char* name;
    std::vector<bool> presses;  ///< true: next, false: previous
    // The page after all presses. It stays within 0 to 2, and presses past either end are not
    // remembered.
    float page;
    float spaX, makeoverX, dressupX;  ///< card centres on 768 x 1024 (y stays 482.5)
};

void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

// A card one page away from the one on show stands 1.5 W to the side, and one two pages away 2 W.
// On page 2 the spa card is at 383 - 2 * 768 = -1153 and the make-up card at 383 - 1.5 * 768 =
// -769. BackFromTheEnd goes 1, 2, 2, 1: the third press must not count, or the step back would end
// on page 2.
const PagingCase kPaging[] = {
    {"Next", {true}, 1, -769, 383, 1535},
    {"NextNext", {true, true}, 2, -1153, -769, 383},
    {"NextPastTheEnd", {true, true, true}, 2, -1153, -769, 383},
    {"PrevAtTheStart", {false}, 0, 383, 1535, 1919},
    {"NextPrev", {true, false}, 0, 383, 1535, 1919},
    {"BackFromTheEnd", {true, true, true, false}, 1, -769, 383, 1535},
    {"AllTheWayBack", {true, true, false, false, false}, 0, 383, 1535, 1919},
};

class TitlePaging : public TitleScreen, public testing::WithParamInterface<PagingCase> {};

TEST_P(TitlePaging, PlacesTheCardsForThePage) {
    const PagingCase& c = GetParam();
    MainMenu& menu = launchOn(768, 1024);
    // Calls the handlers directly with no sender. No frame runs before the checks, so the cards
    // must be moved within the call and not by an animation.
    for (bool next : c.presses) next ? menu.onNext(nullptr) : menu.onPrev(nullptr);
    EXPECT_EQ(menu.page, c.page);
    expectAt(*menu.spaCard, {c.spaX, 482.5f}, "spa card");
    expectAt(*menu.makeoverCard, {c.makeoverX, 482.5f}, "make-up card");
    expectAt(*menu.dressupCard, {c.dressupX, 482.5f}, "dress-up card");
}

INSTANTIATE_TEST_SUITE_P(Presses, TitlePaging, testing::ValuesIn(kPaging),
                         [](const testing::TestParamInfo<PagingCase>& info) { return info.param.name; });

TEST_F(TitleScreen, PagingOnATallPhoneUsesTheNormalRectangles) {
    MainMenu& menu = launchOn(640, 1136);
    const float sx = 640.0f / 768.0f;
    const float sy = 1136.0f / 1024.0f;
    expectAt(*menu.spaCard, {382 * sx, 514.5f * sy}, "tall-phone layout");
    // Page 0 has nothing before it, so the page stays the same, yet the press still places the
    // cards again. The spa card goes from the tall-phone centre (382, 514.5) to the normal one
    // (383, 482.5), each scaled to the window.
    menu.onPrev(nullptr);
    // W = 640: the make-up card's rectangle starts at 1.5 * 640 + 176 = 1136, the dress-up card's at 1456.
    expectAt(*menu.spaCard, {383 * sx, 482.5f * sy}, "spa card");
    expectAt(*menu.makeoverCard, {1343 * sx, 482.5f * sy}, "make-up card");
    expectAt(*menu.dressupCard, {1663 * sx, 482.5f * sy}, "dress-up card");
    // The title and arrows keep their tall-phone places.
    expectAt(*menu.title, {384 * sx, 924.5f * sy}, "title");
    expectAt(*menu.nextArrow, {709.5f * sx, 502.5f * sy}, "next arrow");
}

// On page 1 the spa card's rectangle starts at 176 - 1.5 * W, taken in double. Whole window
// widths cannot tell this from single precision; a width that uses every bit of its float can.
TEST_F(TitleScreen, PageOneOffsetIsTakenInDoublePrecision) {
    const float width = 737.300171f;
    MainMenu& menu = launchOn(width, 1024);
    menu.onNext(nullptr);
    const float xScale = width / 768.0f;
    // The order of rounding matters: the left edge is worked out in double, narrowed to float, and
    // only then moved by half the card's width (207) and scaled in float.
    const float inDouble = (static_cast<float>(176.0 - static_cast<double>(width) * 1.5) + 207.0f) * xScale;
    const float inFloat = ((176.0f - width * 1.5f) + 207.0f) * xScale;
    // Guards the test itself: if both ways gave the same float, the check below would pass for
    // either precision.
    ASSERT_NE(inDouble, inFloat) << "this width no longer tells the two apart";
    // Exact on purpose. EXPECT_FLOAT_EQ would accept a neighbouring float and hide the difference
    // being tested.
    EXPECT_EQ(menu.spaCard->getPositionX(), inDouble);
}

TEST_F(TitleScreen, TappingTheArrowsPagesWithoutNavigatingOrSound) {
    MainMenu& menu = launchOn(768, 1024);
    // Taken after the launch, so only effects added by the taps count.
    const std::size_t effectsBefore = recordingAudio().playedEffects().size();
    tap(viewPointOf(menu.nextArrow->getPosition()));
    EXPECT_EQ(menu.page, 1.0f);
    tap(viewPointOf(menu.nextArrow->getPosition()));
    EXPECT_EQ(menu.page, 2.0f);
    tap(viewPointOf(menu.prevArrow->getPosition()));
    EXPECT_EQ(menu.page, 1.0f);
    // Compares the address, so a title screen that had been rebuilt would fail as well.
    EXPECT_EQ(runningScreen<MainMenu>(), &menu);
    EXPECT_FALSE(engine::SceneController::instance().hasPendingScene());
    EXPECT_EQ(recordingAudio().playedEffects().size(), effectsBefore);
}

// ---- Card taps ------------------------------------------------------------------------------

enum class Outcome { Spa, Makeover, Dressup };

// One tap on the card that `nextPresses` brings on show; `outcome` names both the card to aim at
// and the screen that must follow.
struct CardTapCase {
    const char* name;
    float width, height;
    int nextPresses;
    Outcome outcome;
};

void PrintTo(const CardTapCase& c, std::ostream* os) { *os << c.name; }

const CardTapCase kCardTaps[] = {
    {"SpaOnPage0", 768, 1024, 0, Outcome::Spa},
    {"MakeoverOnPage1", 768, 1024, 1, Outcome::Makeover},
    {"DressupOnPage2", 768, 1024, 2, Outcome::Dressup},
    {"SpaOnPage0TallPhone", 640, 1136, 0, Outcome::Spa},
    {"MakeoverOnPage1Retina", 1536, 2048, 1, Outcome::Makeover},
    {"DressupOnPage2TallPhone", 640, 1136, 2, Outcome::Dressup},
};

class TitleCardTap : public TitleScreen, public testing::WithParamInterface<CardTapCase> {};

TEST_P(TitleCardTap, StartsTheActivityOfTheCardOnScreen) {
    const CardTapCase& c = GetParam();
    MainMenu& menu = launchOn(c.width, c.height);
    for (int i = 0; i < c.nextPresses; ++i) menu.onNext(nullptr);
    // The card's position is read only after the paging above, when it stands in the middle of the
    // window.
    const engine::Sprite* card = c.outcome == Outcome::Spa        ? menu.spaCard
                                 : c.outcome == Outcome::Makeover ? menu.makeoverCard
                                                                  : menu.dressupCard;
    // Any value other than 0 would do: it makes a cleared state differ from a kept one.
    setLookState(4);
    // No further frames are run here, so the tap and its frame must be enough to bring up the new
    // screen.
    tap(viewPointOf(card->getPosition()));

    if (c.outcome == Outcome::Spa) {
        EXPECT_EQ(lookState(), std::vector<int32_t>(7, 4)) << "the spa card keeps the look state";
    } else {
        EXPECT_EQ(lookState(), std::vector<int32_t>(7, 0));
    }
    switch (c.outcome) {
    case Outcome::Makeover:
        EXPECT_NE(runningScreen<game::Makeover>(), nullptr);
        break;
    case Outcome::Dressup:
        EXPECT_NE(runningScreen<game::Dressup>(), nullptr);
        break;
    case Outcome::Spa:
        EXPECT_NE(runningScreen<game::GameLayer2>(), nullptr);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, TitleCardTap, testing::ValuesIn(kCardTaps),
                         [](const testing::TestParamInfo<CardTapCase>& info) { return info.param.name; });

TEST_F(TitleScreen, NavigationFromATapShowsAtTheEndOfThatFrame) {
    MainMenu& menu = launchOn(768, 1024);
    menu.onNext(nullptr);
    auto& controller = engine::SceneController::instance();
    // Kept to show that the dispatch below leaves the title scene running. Only a finger-down is
    // sent, so a card reacts to the press and does not wait for the lift.
    engine::Scene* titleScene = controller.getRunningScene();
    // Delivered now, outside a frame: the request waits for the next frame's scene switch.
    controller.getTouchDispatcher().dispatch(
        {engine::TouchPhase::Began, {engine::Touch(0, viewPointOf(menu.makeoverCard->getPosition()))}});
    EXPECT_EQ(controller.getRunningScene(), titleScene);
    EXPECT_TRUE(controller.hasPendingScene());
    frames();
    EXPECT_NE(runningScreen<game::Makeover>(), nullptr);
}

TEST_F(TitleScreen, LogsTheTouchInLayerSpace) {
    launchOn(768, 1024);
    engine::LogCapture capture;
    tap({700.25f, 41.5f});
    // The view point's y is flipped against the window height: 1024 - 41.5 = 982.5. Both inputs
    // are exact in a float, so the six printed decimals are exact too. The comparison also
    // requires that the tap logs a single line under this tag.
    EXPECT_EQ(capture.textsWithTag("MainMenu"), std::vector<std::string>{"700.250000 982.500000"});
}

TEST_F(TitleScreen, TapsThatMissACardNeverNavigate) {
    MainMenu& menu = launchOn(768, 1024);
    setLookState(3);
    // Measured once on page 0. The points stay useful on later pages because the card on show is
    // always centred at the same place.
    const engine::Rect spaBox = menu.spaCard->boundingBox();
    const Vec2 misses[] = {
        {spaBox.maxX() + 2, spaBox.midY()},  // just right of the spa card
        {spaBox.midX(), spaBox.minY() - 2},  // just below it
        menu.title->getPosition(),           // the title
        {740, 60},                           // empty corner
    };
    // Three rounds cover pages 0, 1 and 2; the onNext() after the last round has no page left to
    // go to and changes nothing that is checked.
    for (int page = 0; page < 3; ++page) {
        for (const Vec2& p : misses) {
            engine::LogCapture capture;
            tap(viewPointOf(p));
            EXPECT_FALSE(engine::SceneController::instance().hasPendingScene());
            // The log is checked as well as the pending scene, because the frame run by tap()
            // could already have finished a switch and left nothing pending.
            EXPECT_TRUE(capture.textsWithTag("SceneManager").empty()) << "page " << page << " at " << p.x << "," << p.y;
        }
        menu.onNext(nullptr);
    }
    EXPECT_EQ(runningScreen<MainMenu>(), &menu);
    EXPECT_EQ(lookState(), std::vector<int32_t>(7, 3));
}

TEST_F(TitleScreen, OffScreenCardsIgnoreTaps) {
    MainMenu& menu = launchOn(768, 1024);
    setLookState(2);
    // Page 1 shows the make-up card; a spa card tap can only happen on page 0.
    menu.onNext(nullptr);
    menu.onPrev(nullptr);
    menu.onNext(nullptr);
    engine::LogCapture capture;
    // The spa card's centre is now at x = -769, outside the window, but the touch still lands on
    // the card's box. Hitting the box is therefore not enough: the page has to decide which card
    // may answer.
    engine::SceneController::instance().getTouchDispatcher().dispatch(
        {engine::TouchPhase::Began, {engine::Touch(0, viewPointOf(menu.spaCard->getPosition()))}});
    EXPECT_TRUE(capture.textsWithTag("SceneManager").empty());
    EXPECT_EQ(lookState(), std::vector<int32_t>(7, 2));
}

// ---- Music ----------------------------------------------------------------------------------

struct MusicCase {
    const char* name;
    bool soundOn;
    engine::RecordingAudioEngine::MusicState state;
    // How many music starts the recorder must have counted by the time the title screen is up.
    int starts;
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class TitleMusic : public TitleScreen, public testing::WithParamInterface<MusicCase> {};

TEST_P(TitleMusic, FollowsTheSoundSetting) {
    const MusicCase& c = GetParam();
    // Stored before the screen is shown, since the music is decided while it is being built.
    engine::settings().setBool(game::kSoundOnKey, c.soundOn);
    useWindow(768, 1024);
    // Goes straight to the title screen without launch(), so the recorded starts come from this
    // one call.
    game::SceneManager::OnMainMenu();
    const auto& audio = recordingAudio();
    EXPECT_EQ(audio.musicFile(), game::kBackgroundMusic);
    EXPECT_TRUE(audio.musicLooping());
    EXPECT_EQ(audio.musicState(), c.state);
    EXPECT_EQ(audio.musicStarts(), c.starts);
    EXPECT_TRUE(audio.playedEffects().empty()) << "the title screen plays no click";
}

// With the sound off the music is not skipped: the file is still set and looping, two starts are
// counted, and it ends paused. With the sound on a single start is left playing.
INSTANTIATE_TEST_SUITE_P(
    Settings, TitleMusic,
    testing::Values(MusicCase{"SoundOn", true, engine::RecordingAudioEngine::MusicState::Playing, 1},
                    MusicCase{"SoundOffLoadedAndPaused", false, engine::RecordingAudioEngine::MusicState::Paused, 2}),
    [](const testing::TestParamInfo<MusicCase>& info) { return info.param.name; });

}  // namespace
