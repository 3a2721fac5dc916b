// The spa's tool tray and steps: the tray's tool sprites (built from the tool table), what each of
// the six steps shows, and the next and previous arrows that are the only way between steps.
#include "engine/scene/render_target.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/common/shared_audio.h"
#include "game/spa/game_layer2.h"
#include "game/spa/spa_tools.h"

namespace game {
namespace {

constexpr int kToolZOrder = 10;
/// The painting layer shows in the steps that paint or rinse.
constexpr int kLastPaintingStep = 3;

/// What a step shows besides its tools.
struct StepDisplay {
    engine::Sprite* GameLayer2::*treatmentLayer;  ///< shown on entering the step; null for none
    bool hidesTreatmentLayers;
    bool showsEyePads;
    /// A rinse step counts the layer painted just before it as prepared and the other as not:
    /// the flag of that layer; null for a step that is no rinse.
    bool GameLayer2::*rinsed;
};

constexpr StepDisplay kStepDisplays[GameLayer2::kLastStep + 1] = {
    {&GameLayer2::shampooLayer, false, true, nullptr},
    {nullptr, false, false, &GameLayer2::shampooPrepared},
    {&GameLayer2::faceWashLayer, false, true, nullptr},
    {nullptr, false, false, &GameLayer2::faceWashPrepared},
    {nullptr, true, false, nullptr},
    {nullptr, false, false, nullptr},
};

void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

void GameLayer2::addtool() {
    LevelIndex = 1;
    for (const SpaTool& t : spaTools()) {
        auto sprite = engine::Sprite::create(t.picture);
        sprite->setPosition(GetPosition(t.trayPoint));
        sprite->setScale(minScale);
        addChild(sprite, kToolZOrder);
        this->*t.sprite = sprite.get();
    }
    steamer->setVisible(false);
    shower->setFlipX(true);
}

void GameLayer2::EnableAllToolBoxToll() {
    setShown(leftEyePad, false);
    setShown(rightEyePad, false);
    for (const SpaTool& t : spaTools()) setShown(this->*t.sprite, false);
    if (stepIndex < 0 || stepIndex > kLastStep) return;

    for (const SpaTool& t : spaTools()) {
        if (t.steps & spaStep(stepIndex)) setShown(this->*t.sprite, true);
    }
    const StepDisplay& step = kStepDisplays[stepIndex];
    if (step.rinsed) {
        shampooPrepared = false;
        faceWashPrepared = false;
        this->*step.rinsed = true;
    }
    if (step.hidesTreatmentLayers) {
        setShown(faceWashLayer, false);
        setShown(shampooLayer, false);
    }
    if (step.treatmentLayer) setShown(this->*step.treatmentLayer, true);
    if (step.showsEyePads) {
        setShown(leftEyePad, true);
        setShown(rightEyePad, true);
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
