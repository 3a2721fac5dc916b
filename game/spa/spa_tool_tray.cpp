// The spa's tool tray and steps: the nine tool sprites (one table), what each of the six steps
// shows, and the next and previous arrows that are the only way between steps.
#include "engine/scene/render_target.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/common/shared_audio.h"
#include "game/spa/game_layer2.h"
#include "game/spa/spa_pictures.h"

namespace game {
namespace {

struct TrayTool {
    engine::Sprite* GameLayer2::*field;
    const char* picture;
    engine::Vec2 designPoint;  ///< through GetPosition
};

// In the order they are added. The steps' tools share the tray's left and right places (the
// steamer stands in the middle); only one step's tools show at a time.
const TrayTool kTrayTools[] = {
    {&GameLayer2::tweezers, spa::kTweezersPicture, {525, 90}},
    {&GameLayer2::pimplePin, spa::kPimplePinPicture, {210, 100}},
    {&GameLayer2::steamer, spa::kSteamerPicture, {384, 120}},
    {&GameLayer2::faceWashBottle, spa::kFaceWashBottlePicture, {210, 155}},
    {&GameLayer2::faceWashBrush, spa::kFaceWashBrushPicture, {525, 85}},
    {&GameLayer2::shampooBottle, spa::kShampooBottlePicture, {210, 145}},
    {&GameLayer2::bubbleTool, spa::kBubbleToolPicture, {525, 85}},
    {&GameLayer2::shower, spa::kShowerPicture, {210, 120}},
    {&GameLayer2::towel, spa::kTowelPicture, {525, 95}},
};

constexpr int kToolZOrder = 10;
/// The painting layer shows in the steps that paint or rinse.
constexpr int kLastPaintingStep = 3;

void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

void GameLayer2::addtool() {
    LevelIndex = 1;
    for (const TrayTool& t : kTrayTools) {
        auto sprite = engine::Sprite::create(t.picture);
        sprite->setPosition(GetPosition(t.designPoint));
        sprite->setScale(minScale);
        addChild(sprite, kToolZOrder);
        this->*t.field = sprite.get();
    }
    steamer->setVisible(false);
    shower->setFlipX(true);
}

void GameLayer2::EnableAllToolBoxToll() {
    setShown(leftEyePad, false);
    setShown(rightEyePad, false);
    for (const TrayTool& t : kTrayTools) setShown(this->*t.field, false);

    switch (stepIndex) {
    case 1:
    case 3:
        shower->setVisible(true);
        towel->setVisible(true);
        // A rinse step counts the layer painted just before it as prepared, the other as not.
        shampooPrepared = stepIndex == 1;
        faceWashPrepared = stepIndex == 3;
        break;
    case 5:
        tweezers->setVisible(true);
        pimplePin->setVisible(true);
        break;
    case 4:
        steamer->setVisible(true);
        setShown(faceWashLayer, false);
        setShown(shampooLayer, false);
        break;
    case 2:
        faceWashBottle->setVisible(true);
        faceWashBrush->setVisible(true);
        setShown(faceWashLayer, true);
        setShown(leftEyePad, true);
        setShown(rightEyePad, true);
        break;
    case 0:
        shampooBottle->setVisible(true);
        bubbleTool->setVisible(true);
        setShown(shampooLayer, true);
        setShown(leftEyePad, true);
        setShown(rightEyePad, true);
        break;
    default:
        break;
    }
}

void GameLayer2::onmnunext(engine::Node*) {
    playClick();
    ++stepIndex;
    if (stepIndex > kLastStep) {
        stepIndex = kLastStep;
        // The make-up scene shows from the next frame; the rest runs on this screen as for step 5.
        SceneManager::goMakeover();
    }
    if (stepIndex == 2) clearTexture();
    paintLayer->setVisible(stepIndex <= kLastPaintingStep);
    EnableAllToolBoxToll();
    unschedule("WaterEffect");
}

void GameLayer2::onmnuprevious(engine::Node*) {
    playClick();
    --stepIndex;
    if (stepIndex < 0) {
        stepIndex = 0;
        SceneManager::OnMainMenu();
        return;
    }
    if (stepIndex == 0 || stepIndex == 2 || stepIndex == 3) clearTexture();
    paintLayer->setVisible(stepIndex <= kLastPaintingStep);
    EnableAllToolBoxToll();
    unschedule("WaterEffect");
}

}  // namespace game
