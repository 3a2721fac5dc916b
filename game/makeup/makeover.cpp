// Makeover set-up: the factory, the build order, the face layout, the touch log, the dump fields
// and the toolbar handlers that delegate to the shared SceneToolbar.
#include "game/makeup/makeover.h"

#include "engine/base/log.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/sprite.h"
#include "game/app/game_state.h"
#include "game/app/scene_manager.h"
#include "game/app/shared_audio.h"
#include "game/bridge/interface_jni.h"

namespace game {
namespace {

constexpr const char* kLogTag = "Makeover";

/// A face element: picture, design rect (top-left origin, y down), z-order, shown when built.
struct FaceElement {
    const char* picture;
    engine::Rect designRect;
    int zOrder;
    bool visible;
};

constexpr FaceElement kBody{"ipad_L_MO_Body2.png", {35, 238, 699, 786}, 0, true};
constexpr FaceElement kEyeBack{"ipad_L_MO_Eey_Back_1.png", {233, 412, 297, 82}, 0, false};
constexpr FaceElement kEye{"ipad_L_MO_Eye_1.png", {251, 448, 260, 66}, 1, true};
constexpr FaceElement kBrow{"ipad_L_MO_Brow_1.png", {236, 404, 297, 28}, 6, true};
constexpr FaceElement kLip{"ipad_L_MO_Lip_1.png", {326, 599, 111, 57}, 0, true};
constexpr FaceElement kCheek{"ipad_L_MO_Chick_1.png", {241, 495, 283, 178}, 0, false};
constexpr FaceElement kHair{"ipad_Hair.png", {114, 167, 482, 585}, 6, true};

constexpr const char* kTallPhoneBackground = "iphone_5_BG_1.jpg";
constexpr const char* kBackground = "ipad_BG_8.jpg";
constexpr engine::Vec2 kBackgroundPoint{384.0f, 512.0f};
constexpr const char* kBottomSlider = "Ipad_Bottem_Slider.png";
constexpr engine::Vec2 kBottomSliderPoint{384.0f, 65.0f};
constexpr int kBottomSliderZOrder = 10;

}  // namespace

std::shared_ptr<Makeover> Makeover::create() {
    auto screen = std::make_shared<Makeover>();
    if (!screen->init()) return nullptr;
    return screen;
}

Makeover::Makeover() : winSize(engine::SceneController::instance().getWinSize()) {}

bool Makeover::init() {
    if (!engine::Layer::init()) return false;
    setUpLayout(winSize, kMakeoverRule);
    pageIndex = 0;

    auto listener = std::make_shared<engine::TouchListener>();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch>& t) { onTouchesBegan(t); };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch>& t) { onTouchesMoved(t); };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch>& t) { onTouchesEnded(t); };
    addTouchListener(listener);

    std::shared_ptr<engine::Sprite> bg;
    if (deviceCheck == kTallPhoneProfile) {
        bg = engine::Sprite::create(kTallPhoneBackground);
        bg->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
        bg->setScale(minScale);
    } else {
        bg = engine::Sprite::create(kBackground);
        bg->setPosition(GetPosition(kBackgroundPoint));
        bg->setScale(xScale, yScale);
    }
    background = bg.get();
    addChild(bg, 0);

    InterfaceJNI::BannerShow_Header();
    addMenuItem();
    addToolMenu();
    addinitial();
    soundCheck();
    fillMakeupTables();
    return true;
}

void Makeover::addinitial() {
    auto place = [this](const FaceElement& e) {
        auto sprite = engine::Sprite::create(e.picture);
        sprite->setPosition(GetPositionMin(getPointFromRect(e.designRect)));
        sprite->setScale(minScale);
        addChild(sprite, e.zOrder);
        sprite->setVisible(e.visible);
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

    auto slider = engine::Sprite::create(kBottomSlider);
    slider->setPosition(GetPosition(kBottomSliderPoint));
    slider->setScale(xScale, yScale);
    bottomSlider = slider.get();
    addChild(slider, kBottomSliderZOrder);
}

void Makeover::onTouchesBegan(const std::vector<engine::Touch>& touches) {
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
    SceneToolbarDef def;
    def.handlers.drawerButton = [this](engine::Node* s) { onmnmenu(s); };
    def.handlers.home = [this](engine::Node* s) { onmnuhome(s); };
    def.handlers.reset = [this](engine::Node* s) { onmnurefresh(s); };
    def.handlers.camera = [this](engine::Node* s) { onmnucamera(s); };
    def.handlers.sound = [this](engine::Node* s) { onmnusound(s); };
    def.handlers.next = [this](engine::Node* s) { onmnunext(s); };
    def.handlers.previous = [this](engine::Node* s) { onmnuprevipus(s); };
    def.handlers.disablemenu = [this] { disablemenu(); };
    def.homeShowsVideoAdvert = true;
    def.resetTarget = &SceneManager::goMakeover;
    toolbar.build(*this, *this, std::move(def));
}

void Makeover::soundCheck() { toolbar.soundCheck(); }
void Makeover::onmnmenu(engine::Node*) { toolbar.toggleDrawer(); }
void Makeover::disablemenu() { toolbar.hideDrawerItems(); }
void Makeover::onmnuhome(engine::Node*) { toolbar.goHome(); }
void Makeover::onmnurefresh(engine::Node*) { toolbar.resetScene(); }
void Makeover::onmnusound(engine::Node*) { toolbar.toggleSound(); }

void Makeover::onmnucamera(engine::Node*) {
    playClick();
    // Not built yet: the capture of the face into "IMAGE.png" (ImageGenerate1), disabling the
    // camera item until its 0.1 s follow-up GoCamera, and the hand-over to the host with the
    // "Image Saved SUccessfully" message. Until then the camera item only clicks.
}

}  // namespace game
