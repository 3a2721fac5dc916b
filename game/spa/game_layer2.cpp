// GameLayer2 set-up: the factory, the build order, the face layout (one table, in the order the
// face is added), the dump fields and the toolbar handlers that delegate to the shared SceneToolbar.
#include "game/spa/game_layer2.h"

#include "engine/render/blend.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/render_target.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/common/screen.h"
#include "game/common/shared_audio.h"
#include "game/common/snapshot_capture.h"
#include "game/bridge/interface_jni.h"
#include "game/spa/spa_pictures.h"

namespace game {
namespace {

constexpr engine::Vec2 kBackgroundPoint{384.0f, 512.0f};
constexpr engine::Size kTallPhoneWindow{640.0f, 1136.0f};
constexpr float kUpdateCheckSeconds = 0.1f;

/// How a face element's design position is given: the centre of a design rectangle, or a point.
struct FaceElement {
    engine::Sprite* GameLayer2::*field;
    const char* picture;
    bool fromRect;
    engine::Rect designRect;  ///< when fromRect
    engine::Vec2 designPoint;  ///< otherwise
    int zOrder;
    bool visible;
};

// The face, in the order it is added (equal z-orders draw in that order). All go through
// GetPositionMin and are scaled by minScale; the eye pads get their own scale below.
const FaceElement kFace[] = {
    {&GameLayer2::body, spa::kBodyPicture, true, {35, 238, 699, 786}, {}, 0, true},
    {&GameLayer2::eyes, spa::kEyesPicture, true, {251, 448, 260, 66}, {}, 6, true},
    {&GameLayer2::brows, spa::kBrowsPicture, true, {236, 404, 297, 28}, {}, 6, true},
    {&GameLayer2::lips, spa::kLipsPicture, true, {326, 599, 111, 57}, {}, 6, true},
    {&GameLayer2::headTowel, spa::kHeadTowelPicture, true, {165, 144, 388, 512}, {}, 6, true},
    {&GameLayer2::leftEyePad, spa::kEyePadPicture, false, {}, {680, 540}, 7, false},
    {&GameLayer2::rightEyePad, spa::kEyePadPicture, false, {}, {680, 371}, 7, false},
    {&GameLayer2::shampooLayer, spa::kShampooLayerPicture, true, {237, 323, 288, 378}, {}, 0, false},
};

constexpr engine::Vec2 kLeftPadOnEye{305.0f, 537.0f};
constexpr engine::Vec2 kRightPadOnEye{463.0f, 537.0f};
constexpr int kFaceZOrder = 6;

struct StrayHair {
    int picture;  ///< number in the stray-hair family
    engine::Vec2 designPoint;
    bool halfSize;
};

// Hairs 1-8 along the left brow, 9-16 along the right; 14-16 reuse pictures 1-3.
constexpr StrayHair kStrayHairs[GameLayer2::kStrayHairCount] = {
    {1, {271, 606}, false},  {2, {277, 607}, false},  {3, {284, 609}, false},  {4, {288, 605}, false},
    {5, {301, 602}, false},  {6, {312, 604}, false},  {7, {323, 602}, false},  {8, {334, 596}, false},
    {9, {432, 598}, false},  {10, {442, 596}, true},  {11, {454, 602}, false}, {12, {465, 604}, false},
    {13, {477, 606}, false}, {1, {481, 608}, false},  {2, {488, 610}, false},  {3, {492, 610}, false},
};

constexpr engine::Vec2 kPimplePoints[GameLayer2::kPimpleCount] = {
    {383, 702}, {306, 638}, {381, 636}, {439, 494}, {496, 481}, {453, 428}, {324, 460}, {278, 447},
};

constexpr engine::Vec2 kTrayBackdropPoint{384.0f, 68.0f};
constexpr int kTrayZOrder = 10;
constexpr int kEraserZOrder = -1;
constexpr int kPaintLayerZOrder = 5;

}  // namespace

std::shared_ptr<GameLayer2> GameLayer2::create() { return makeScreen<GameLayer2>(); }

bool GameLayer2::init() {
    if (!engine::Layer::init()) return false;
    winSize = engine::SceneController::instance().getVisibleSize();
    setUpLayout(winSize, kSpaRule);
    avgScale = (xScale + yScale) / 2.0f;

    touchListener = listenToTouches(*this);

    // The tall-phone picture goes by the exact window, not by the profile: a landscape tall phone
    // gets the tablet picture, stretched.
    std::shared_ptr<engine::Sprite> bg;
    if (winSize == kTallPhoneWindow) {
        bg = engine::Sprite::create(spa::kTallPhoneBackgroundPicture);
        bg->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
        bg->setScale(minScale);
    } else {
        bg = engine::Sprite::create(spa::kBackgroundPicture);
        bg->setPosition(GetPosition(kBackgroundPoint));
        bg->setScale(xScale, yScale);
    }
    background = bg.get();
    addChild(bg, 0);

    InterfaceJNI::BannerShow_Header();
    addmenuitem();
    addinitial();
    addtool();
    EnableAllToolBoxToll();
    soundCheck();
    schedule("UpdateCheck", [this](float) { UpdateCheck(); }, kUpdateCheckSeconds);

    // The step-0 display turned the shampoo layer on; it stays hidden until the painting layer is
    // first refilled, so nothing shows through the still empty painting layer.
    if (shampooLayer) shampooLayer->setVisible(false);
    if (faceWashLayer) faceWashLayer->setVisible(false);
    stepIndex = 0;
    return true;
}

void GameLayer2::addinitial() {
    if (LevelIndex == 1) {
        auto add = [this](const char* picture, engine::Vec2 position, int z) {
            auto sprite = engine::Sprite::create(picture);
            sprite->setPosition(position);
            sprite->setScale(minScale);
            addChild(sprite, z);
            return sprite.get();
        };
        for (const FaceElement& e : kFace) {
            const engine::Vec2 design = e.fromRect ? getPointFromRect(e.designRect) : e.designPoint;
            engine::Sprite* sprite = add(e.picture, GetPositionMin(design), e.zOrder);
            sprite->setVisible(e.visible);
            this->*e.field = sprite;
        }
        // The pads' scale is taken in double and narrowed back.
        const float padScale = static_cast<float>(static_cast<double>(minScale) * 0.9);
        leftEyePad->setScale(padScale);
        rightEyePad->setScale(padScale);
        leftPadHome = leftEyePad->getPosition();
        rightPadHome = rightEyePad->getPosition();
        leftPadOnEye = GetPositionMin(kLeftPadOnEye);
        rightPadOnEye = GetPositionMin(kRightPadOnEye);

        // The face-wash layer lies exactly where the shampoo layer does.
        faceWashLayer = add(spa::kFaceWashLayerPicture, shampooLayer->getPosition(), 0);
        faceWashLayer->setVisible(false);

        extraBrows.clear();
        for (const StrayHair& h : kStrayHairs) {
            engine::Sprite* hair = add(kStrayHairFamily.name(h.picture).c_str(), GetPositionMin(h.designPoint), kFaceZOrder);
            if (h.halfSize) hair->setScale(minScale * 0.5f);
            extraBrows.push_back(hair);
        }
        pimples.clear();
        for (engine::Vec2 p : kPimplePoints) pimples.push_back(add(spa::kPimplePicture, GetPositionMin(p), kFaceZOrder));
    }

    auto tray = engine::Sprite::create(spa::kTrayBackdropPicture);
    tray->setPosition(GetPosition(kTrayBackdropPoint));
    tray->setScale(xScale, yScale);
    trayBackdrop = tray.get();
    addChild(tray, kTrayZOrder);

    // The eraser draws only into the painting layer. On the screen it sits behind the opaque
    // background and far off-screen, so it never shows.
    auto eraser = engine::Sprite::create(spa::kEraserPicture);
    eraser->setPosition(kEraserParking);
    eraser->setScale(minScale);
    eraser->setBlendFunc(engine::kBlendOutReverse);
    eraserBrush = eraser.get();
    addChild(eraser, kEraserZOrder);

    auto paint = engine::RenderTarget::create(static_cast<int>(winSize.width), static_cast<int>(winSize.height));
    paint->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
    paintLayer = paint.get();
    addChild(paint, kPaintLayerZOrder);
}

void GameLayer2::reportFields(engine::FieldReport& report) const {
    report.add("stepIndex", stepIndex);
    report.add("activeTool", activeTool);
    report.add("shampooPrepared", shampooPrepared);
    report.add("faceWashPrepared", faceWashPrepared);
    report.add("dropCounter", dropCounter);
    report.add("starCounter", starCounter);
    report.add("drawerOpen", toolbar.drawerOpen);
}

// --- Toolbar -------------------------------------------------------------------------------

void GameLayer2::addmenuitem() {
    buildToolbar({.drawerButton = &GameLayer2::onmnumenu,
                  .camera = &GameLayer2::onmnucamera,
                  .next = &GameLayer2::onmnunext,
                  .previous = &GameLayer2::onmnuprevious,
                  .resetTarget = &SceneManager::goFaceSpa});
}

void GameLayer2::onmnumenu(engine::Node*) { toolbar.toggleDrawer(); }

void GameLayer2::onmnucamera(engine::Node*) {
    playClick();
    ImageGenerate1();
    scheduleSnapshotFollowUp(*this, "OnCamera", [this] { OnCamera(0.0f); });
}

void GameLayer2::ImageGenerate1() { captureSnapshot(spaCameraShot(*this, toolbar.menu, xScale, yScale)); }

void GameLayer2::OnCamera(float) { handOverSnapshot(*this); }

}  // namespace game
