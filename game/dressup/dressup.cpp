// Dressup set-up: the factory, the build order, the backgrounds, the hidden background button and
// title, the touch log, the dump fields and the toolbar handlers that delegate to the shared
// SceneToolbar.
#include "game/dressup/dressup.h"

#include "engine/base/log.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/field_report.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/common/screen.h"
#include "game/common/shared_audio.h"
#include "game/bridge/interface_jni.h"
#include "game/dressup/dressup_pictures.h"
#include "game/dressup/wardrobe.h"

namespace game {
namespace {

constexpr const char* kLogTag = "Dressup";
/// Timer key of the camera's follow-up.
constexpr const char* kGoCertificate1Key = "GoCertificate1";

constexpr engine::Vec2 kBackgroundPoint{384.0f, 512.0f};
/// The background button sits in the bottom-left corner, in window units scaled per axis.
constexpr engine::Vec2 kBackgroundButtonPoint{70.0f, 70.0f};
/// Above the character and every clothing layer (the earrings, the highest, are at 1): on the
/// last page the skirt reaches into the button's corner, and on the tall phone, where the
/// character is drawn larger, it would cover the button whole. The toolbar stays above it.
constexpr int kBackgroundButtonZOrder = 2;
constexpr engine::Vec2 kTitlePoint{180.0f, 950.0f};
/// Factor of minScale for the title, applied in double precision.
constexpr double kTitleScale = 0.6;
constexpr engine::Rect kBodyRect{139, 94, 490, 835};

}  // namespace

std::shared_ptr<Dressup> Dressup::create() { return makeScreen<Dressup>(); }

Dressup::Dressup() : winSize(engine::SceneController::instance().getWinSize()) {}

bool Dressup::init() {
    if (!engine::Layer::init()) return false;
    setUpLayout(winSize, kDressupRule);
    // Positions of the character's layers are stretched on the tall phone while the layers keep
    // their design offsets from each other; pictures at minScale alone would leave the face above
    // the head and the clothes beside the body, so they get the same stretch.
    characterScale = deviceCheck == kTallPhoneProfile
                         ? static_cast<float>(static_cast<double>(minScale) * dressup::kTallPhoneCharacterStretch)
                         : minScale;
    InterfaceJNI::BannerShow_Header();
    listenToTouches(*this);

    std::shared_ptr<engine::Sprite> bg;
    if (deviceCheck == kTallPhoneProfile) {
        bg = engine::Sprite::create(dressup::kTallPhoneBackgroundPicture);
        bg->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
        bg->setScale(minScale);
    } else {
        bg = engine::Sprite::create(dressup::kBackgroundPicture);
        bg->setPosition(GetPosition(kBackgroundPoint));
        bg->setScale(xScale, yScale);
    }
    background = bg.get();
    addChild(bg);

    auto bgButton = engine::Sprite::create(dressup::kBackgroundButtonPicture);
    bgButton->setPosition(kBackgroundButtonPoint.x * xScale, kBackgroundButtonPoint.y * yScale);
    bgButton->setScale(minScale);
    backgroundButton = bgButton.get();
    addChild(bgButton, kBackgroundButtonZOrder);
    backgroundButton->setVisible(false);

    // Shown only while the finish snapshot is drawn.
    auto titleSprite = engine::Sprite::create(dressup::kTitlePicture);
    titleSprite->setPosition(GetPosition(kTitlePoint));
    titleSprite->setScale(static_cast<float>(kTitleScale * static_cast<double>(minScale)));
    titleSprite->setVisible(false);
    title = titleSprite.get();
    addChild(titleSprite);

    addMenuItem();
    soundCheck();
    addinitial();
    fillWardrobeTables();
    bgIndex = 1;
    return true;
}

void Dressup::addinitial() {
    auto bodySprite = engine::Sprite::create(dressup::kBodyPicture);
    bodySprite->setPosition(GetPositionMin(getPointFromRect(kBodyRect)));
    bodySprite->setScale(characterScale);
    body = bodySprite.get();
    addChild(bodySprite);

    // Equal z-orders draw in the order of adding: face over body, clothing over face, tray last.
    addFaceLayers();
    addClothing();
    addTray();
}

engine::Vec2 Dressup::touchPoint(const std::vector<engine::Touch>& touches, bool log) const {
    const engine::Vec2 glPoint =
        engine::SceneController::instance().convertToGL(touches.front().getLocationInView());
    const engine::Vec2 point = convertToNodeSpace(glPoint);
    if (log) engine::logDebug(kLogTag, "%f %f", static_cast<double>(point.x), static_cast<double>(point.y));
    return point;
}

void Dressup::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    const engine::Vec2 point = touchPoint(touches, true);

    // The background button answers and the icons are still tested: on pages 0 to 2 it is hidden
    // and on page 3 the icons are, so one tap never reaches both.
    if (backgroundButton->isVisible() && backgroundButton->boundingBox().containsPoint(point)) tapBackgroundButton();
    for (const WardrobeCategory& row : kWardrobeCategories) {
        engine::Sprite* sprite = categoryIcons[row.category];
        if (sprite->isVisible() && sprite->boundingBox().containsPoint(point)) {
            tapCategory(row.category);
            break;
        }
    }
}

void Dressup::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (!touches.empty()) touchPoint(touches, false);
}

void Dressup::onTouchesEnded(const std::vector<engine::Touch>& touches) {
    if (!touches.empty()) touchPoint(touches, false);
}

void Dressup::reportFields(engine::FieldReport& report) const {
    report.add("pageIndex", pageIndex);
    report.add("bgIndex", bgIndex);
    report.addTable("itemIndex", itemIndex, 1);
    report.add("drawerOpen", toolbar.drawerOpen);
}

// --- Toolbar -------------------------------------------------------------------------------

void Dressup::addMenuItem() {
    buildToolbar({.drawerButton = &Dressup::onmnmenu,
                  .camera = &Dressup::onmnucamera,
                  .next = &Dressup::onmnunext,
                  .previous = &Dressup::onmnuprevipus,
                  .resetTarget = &SceneManager::goDressup,
                  .hasFinishButton = true});
}

void Dressup::onmnmenu(engine::Node*) { toolbar.toggleDrawer(); }

void Dressup::onmnucamera(engine::Node*) {
    playClick();
    ImageGenerate1();
    scheduleSnapshotFollowUp(*this, kGoCertificate1Key, [this] { GoCertificate1(); });
}

DressupSnapshotNodes Dressup::snapshotNodes() const {
    return {.background = background,
            .body = body,
            .eyeBack = eyeBackLayer,
            .eyeBorder = eyeBorderLayer,
            .cheek = cheekLayer,
            .eye = eyeLayer,
            .brow = browLayer,
            .lip = lipLayer,
            .Buti = buti,
            .Gogle = gogle,
            .hair = hair,
            .socks = socks,
            .dress = dress,
            .Purse = purse,
            .Neckles = neckles,
            .gloves = gloves,
            .flower = flower};
}

void Dressup::ImageGenerate() {
    captureSnapshot(dressupShot(*this, toolbar.menu, winSize, title, snapshotNodes(), true));
}

void Dressup::ImageGenerate1() {
    captureSnapshot(dressupShot(*this, toolbar.menu, winSize, title, snapshotNodes(), false));
}

void Dressup::GoCertificate1() { handOverSnapshot(*this); }

}  // namespace game
