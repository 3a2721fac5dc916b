// The title screen's build: background, title, the three cards, the arrows, the touch listener,
// the footer banner and the music. Layout arithmetic is single precision except the 1.5 * W card
// offsets, which are taken in double and narrowed back.
#include "game/title/main_menu.h"

#include "engine/runtime/scene_controller.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio_engine.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "game/common/game_state.h"
#include "game/common/screen.h"
#include "game/common/shared_audio.h"
#include "game/bridge/interface_jni.h"
#include "game/title/title_pictures.h"

namespace game {

namespace {

using namespace title;

constexpr int kBackgroundZ = 0;
constexpr int kTitleZ = 0;
constexpr int kCardZ = 1;
constexpr int kArrowMenuZ = 2;

/// Where the title screen's elements go on one profile, as design rectangles. The cards share
/// y, w and h; their x is the spa card's x plus a multiple of the window width.
struct TitleLayout {
    engine::Rect title;
    engine::Rect nextArrow;
    engine::Rect prevArrow;
    float cardX = 0, cardY = 0, cardWidth = 0, cardHeight = 0;
};

constexpr TitleLayout kNormalLayout{
    {93, 7, 607, 161}, {634, 454, 114, 116}, {20, 454, 114, 116}, 176, 172, 414, 739};
constexpr TitleLayout kTallPhoneLayout{
    {82, 20, 604, 159}, {670, 478, 79, 87}, {15, 478, 79, 87}, 80, 190, 604, 639};

// x + 1.5 * W: W widened to double, times 1.5, plus the constant, narrowed back.
float plusOneAndHalfWidths(float x, float width) {
    return static_cast<float>(static_cast<double>(width) * 1.5 + static_cast<double>(x));
}
// x - 1.5 * W, in double likewise.
float minusOneAndHalfWidths(float x, float width) {
    return static_cast<float>(static_cast<double>(x) - static_cast<double>(width) * 1.5);
}
// 2 * W is taken in single precision as W + W.
float plusTwoWidths(float x, float width) { return (width + width) + x; }
float minusTwoWidths(float x, float width) { return x - (width + width); }

engine::Rect cardRect(const TitleLayout& layout, float x) {
    return {x, layout.cardY, layout.cardWidth, layout.cardHeight};
}

struct CardXs {
    float spa = 0, makeover = 0, dressup = 0;
};

// The cards' rectangle x for a page, from the x of the card on screen: the others stand 1.5 W and
// 2 W away on either side.
CardXs cardXsForPage(float page, float x, float width) {
    if (page == 1.0f) return {minusOneAndHalfWidths(x, width), x, plusOneAndHalfWidths(x, width)};
    if (page == 2.0f) return {minusTwoWidths(x, width), minusOneAndHalfWidths(x, width), x};
    return {x, plusOneAndHalfWidths(x, width), plusTwoWidths(x, width)};
}

}  // namespace

std::shared_ptr<MainMenu> MainMenu::create() { return makeScreen<MainMenu>(); }

MainMenu::MainMenu() {
    const engine::Size window = engine::SceneController::instance().getWinSize();
    size = window;
    winSize = window;
}

bool MainMenu::init() {
    if (!engine::Layer::init()) return false;
    setUpLayout(size, kMainMenuRule);

    InterfaceJNI::BannerShow_Footer();

    touchListener = listenToTouches(*this);

    auto bg = engine::Sprite::create(kBackgroundPicture);
    bg->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
    bg->setScale(xScale, yScale);
    background = bg.get();
    addChild(std::move(bg), kBackgroundZ);

    addinitial();
    addMenuItem();
    SoundCheck();
    return true;
}

void MainMenu::addinitial() {
    auto makeSprite = [this](const char* picture, int z) {
        auto sprite = engine::Sprite::create(picture);
        sprite->setScale(minScale);
        engine::Sprite* raw = sprite.get();
        addChild(std::move(sprite), z);
        return raw;
    };
    title = makeSprite(kTitlePicture, kTitleZ);
    spaCard = makeSprite(kSpaCardPicture, kCardZ);
    makeoverCard = makeSprite(kMakeoverCardPicture, kCardZ);
    dressupCard = makeSprite(kDressupCardPicture, kCardZ);
}

void MainMenu::addMenuItem() {
    auto next = makeMenuItem(*this, kNextArrowPicture, &MainMenu::onNext);
    auto prev = makeMenuItem(*this, kPrevArrowPicture, &MainMenu::onPrev);
    next->setScale(minScale);
    prev->setScale(minScale);
    nextArrow = next.get();
    prevArrow = prev.get();

    auto menu = engine::Menu::create({next, prev});
    // At the origin, so the arrows' positions are layer positions.
    menu->setPosition(0.0f, 0.0f);
    arrowMenu = menu.get();
    addChild(std::move(menu), kArrowMenuZ);

    placeByProfile();
}

void MainMenu::placeByProfile() {
    const bool tallPhone = deviceCheck == kTallPhoneProfile;
    const TitleLayout& layout = tallPhone ? kTallPhoneLayout : kNormalLayout;
    // The tall-phone rectangles are design-space rectangles too, so they are mapped like the
    // others. Taken as raw window positions they would leave the next arrow beyond the right edge
    // of a 640 x 1136 window and the title above the top of a 1136 x 640 one, out of the
    // player's reach.
    auto place = [this](const engine::Rect& rect) { return GetPosition(getPointFromRect(rect)); };
    nextArrow->setPosition(place(layout.nextArrow));
    prevArrow->setPosition(place(layout.prevArrow));
    title->setPosition(place(layout.title));
    const CardXs x = cardXsForPage(0.0f, layout.cardX, winSize.width);
    spaCard->setPosition(place(cardRect(layout, x.spa)));
    makeoverCard->setPosition(place(cardRect(layout, x.makeover)));
    dressupCard->setPosition(place(cardRect(layout, x.dressup)));
}

void MainMenu::SoundCheck() {
    engine::AudioEngine& audio = engine::audio();
    audio.playBackgroundMusic(kBackgroundMusic, true);
    if (engine::settings().getBool(kSoundOnKey)) {
        if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic(kBackgroundMusic, true);
    } else {
        // Loaded and paused, so switching the sound on later resumes a known track.
        audio.playBackgroundMusic(kBackgroundMusic, true);
        audio.pauseBackgroundMusic();
    }
}

void MainMenu::reportFields(engine::FieldReport& report) const {
    engine::Layer::reportFields(report);
    report.add("page", page);
    report.add("xScale", xScale);
    report.add("yScale", yScale);
    report.add("minScale", minScale);
}

void MainMenu::onNext(engine::Node* /*sender*/) {
    page = page + 1.0f;
    if (page > 2.0f) page = 2.0f;
    if (page == 1.0f || page == 2.0f) placeCardsForPage();
}

void MainMenu::onPrev(engine::Node* /*sender*/) {
    page = page - 1.0f;
    if (page < 0.0f) page = 0.0f;
    if (page == 1.0f || page == 0.0f) placeCardsForPage();
}

void MainMenu::placeCardsForPage() {
    // Paging always uses the normal-profile rectangles, on the tall-phone profile too.
    const TitleLayout& layout = kNormalLayout;
    const CardXs x = cardXsForPage(page, layout.cardX, winSize.width);
    auto place = [this](const engine::Rect& rect) { return GetPosition(getPointFromRect(rect)); };
    spaCard->setPosition(place(cardRect(layout, x.spa)));
    makeoverCard->setPosition(place(cardRect(layout, x.makeover)));
    dressupCard->setPosition(place(cardRect(layout, x.dressup)));
}

}  // namespace game
