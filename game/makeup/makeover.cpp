// Makeover set-up: the factory, the build order, the face layout, the touch log, the dump fields,
// the toolbar handlers that delegate to the shared SceneToolbar, and the camera snapshot of the
// face (through the shared snapshot capture).
#include "game/makeup/makeover.h"

#include "engine/base/log.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/common/asset_family.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/common/screen.h"
#include "game/common/shared_audio.h"
#include "game/makeup/makeup_pictures.h"
#include "game/bridge/interface_jni.h"
#include "game/common/snapshot_capture.h"

namespace game {
namespace {

// Builds the make-up screen and answers its camera press. init sets the layout scales, then adds
// the background, toolbar, boxes and face, and last fills the tables the box taps cycle through.
// The sprites stay reachable through raw pointers in the screen's fields: box taps repaint the
// face through them, and the camera shot is given the same ones. A camera press starts the capture
// at once and locks its item until a delayed follow-up hands the picture over.
constexpr const char* kLogTag = "Makeover";

/// A face element: its picture (a single name, or picture 1 of a family), design rect (top-left
/// origin, y down), z-order, shown when built.
struct FaceElement {
    const char* picture;
    // Wins over picture when set; one of the two must be non-null, as addinitial makes a string
    // from picture otherwise.
    const AssetFamily* family;
    engine::Rect designRect;
    int zOrder;
    bool visible;
};

// The rect's centre is (35 + 699/2, 238 + 786/2) = (384.5, 631), and its lower edge, 238 + 786 =
// 1024, meets the bottom of the 768 by 1024 design.
constexpr FaceElement kBody{makeup::kBodyPicture, nullptr, {35, 238, 699, 786}, 0, true};
// Starts hidden because choice 0 means switched off for this kind, as it does for the cheek.
constexpr FaceElement kEyeBack{nullptr, &kEyeBackFamily, {233, 412, 297, 82}, 0, false};
// Z-order 1 keeps the eye above the cheek, which overlaps it and is added later at 0.
constexpr FaceElement kEye{nullptr, &kEyeFamily, {251, 448, 260, 66}, 1, true};
constexpr FaceElement kBrow{nullptr, &kBrowFamily, {236, 404, 297, 28}, 6, true};
constexpr FaceElement kLip{nullptr, &kLipFamily, {326, 599, 111, 57}, 0, true};
constexpr FaceElement kCheek{nullptr, &kCheekFamily, {241, 495, 283, 178}, 0, false};
constexpr FaceElement kHair{makeup::kHairPicture, nullptr, {114, 167, 482, 585}, 6, true};

constexpr engine::Vec2 kBackgroundPoint{384.0f, 512.0f};
constexpr engine::Vec2 kBottomSliderPoint{384.0f, 65.0f};
constexpr int kBottomSliderZOrder = 10;

constexpr const char* kGoCameraKey = "GoCamera";

}  // namespace

std::shared_ptr<Makeover> Makeover::create() { return makeScreen<Makeover>(); }

// Reads the window size before init runs, since the layout and the tall-phone background depend on
// it.
Makeover::Makeover() : winSize(engine::SceneController::instance().getWinSize()) {}

bool Makeover::init() {
    if (!engine::Layer::init()) return false;
    // Must come before anything is placed: the positions and scales below rest on this layout.
    setUpLayout(winSize, kMakeoverRule);
    pageIndex = 0;

    listenToTouches(*this);

    std::shared_ptr<engine::Sprite> bg;
    if (deviceCheck == kTallPhoneProfile) {
        bg = engine::Sprite::create(makeup::kTallPhoneBackgroundPicture);
        bg->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
        bg->setScale(minScale);
    } else {
        bg = engine::Sprite::create(makeup::kBackgroundPicture);
        bg->setPosition(GetPosition(kBackgroundPoint));
        // Stretches each axis on its own, whereas the tall-phone picture keeps its proportions
        // through minScale.
        bg->setScale(xScale, yScale);
    }
    background = bg.get();
    // Added before the face, so the body and the other layers at z-order 0 draw over it.
    addChild(bg, 0);

    InterfaceJNI::BannerShow_Header();
    addMenuItem();
    addToolMenu();
    addinitial();
    soundCheck();
    // Needed before the first tap: with itemMax and itemWrap still 0, a choice of 0 would step to
    // 1, exceed the maximum, wrap to 0 and hide the layer.
    fillMakeupTables();
    return true;
}

void Makeover::addinitial() {
    auto place = [this](const FaceElement& e) {
        auto sprite = engine::Sprite::create(e.family ? e.family->name(e.family->first) : e.picture);
        sprite->setPosition(GetPositionMin(getPointFromRect(e.designRect)));
        sprite->setScale(minScale);
        addChild(sprite, e.zOrder);
        sprite->setVisible(e.visible);
        // The local shared pointer ends here, so the returned raw pointer relies on the layer
        // keeping its child.
        return sprite.get();
    };
    // Order matters: equal z-orders draw in the order of adding (the hair above the brow).
    body = place(kBody);
    eyeBackLayer = place(kEyeBack);
    eyeLayer = place(kEye);
    browLayer = place(kBrow);
    lipLayer = place(kLip);
    cheekLayer = place(kCheek);
    hair = place(kHair);

    auto slider = engine::Sprite::create(makeup::kBottomSliderPicture);
    slider->setPosition(GetPosition(kBottomSliderPoint));
    slider->setScale(xScale, yScale);
    bottomSlider = slider.get();
    addChild(slider, kBottomSliderZOrder);
}

void Makeover::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    // Calling front() on an empty vector is undefined.
    if (touches.empty()) return;
    const engine::Vec2 p = convertToNodeSpace(touches.front().getLocation());
    engine::logDebug(kLogTag, "x->%.2f y->%.2f", p.x, p.y);
}

void Makeover::onTouchesMoved(const std::vector<engine::Touch>&) {}

void Makeover::onTouchesEnded(const std::vector<engine::Touch>&) {}

void Makeover::reportFields(engine::FieldReport& report) const {
    report.add("pageIndex", pageIndex);
    report.add("drawerOpen", toolbar.drawerOpen);
    report.addTable("itemIndex", itemIndex, 1);
}

// --- Toolbar -------------------------------------------------------------------------------

void Makeover::addMenuItem() {
    // Designated initialisers must follow the order in which the struct declares its fields.
    buildToolbar({.drawerButton = &Makeover::onmnmenu,
                  .camera = &Makeover::onmnucamera,
                  .next = &Makeover::onmnunext,
                  .previous = &Makeover::onmnuprevipus,
                  .homeShowsVideoAdvert = true,
                  .resetTarget = &SceneManager::goMakeover});
}

void Makeover::onmnmenu(engine::Node*) { toolbar.toggleDrawer(); }

void Makeover::onmnucamera(engine::Node*) {
    playClick();
    ImageGenerate1();
    scheduleSnapshotFollowUp(*this, kGoCameraKey, [this] { GoCamera(0.0f); });
    // A second press before the follow-up would start a second capture: the item ignores presses
    // until then (it stays visible).
    toolbar.cameraItem->setEnabled(false);
}

void Makeover::ImageGenerate1() {
    // Passes the live sprites, not picture names, so addinitial must have filled these fields
    // first.
    captureSnapshot(makeupCameraShot(*this, toolbar.menu, winSize, xScale, yScale,
                                     {.background = background,
                                      .bottomSlider = bottomSlider,
                                      .body = body,
                                      .eyeBack = eyeBackLayer,
                                      .eye = eyeLayer,
                                      .cheek = cheekLayer,
                                      .brow = browLayer,
                                      .lip = lipLayer,
                                      .hair = hair}));
}

void Makeover::GoCamera(float) {
    // Ends the lock set by onmnucamera; without this the camera item would ignore presses after
    // one shot.
    toolbar.cameraItem->setEnabled(true);
    handOverSnapshot(*this);
}

}  // namespace game
