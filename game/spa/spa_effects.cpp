// The spa's effects: steam from the steamer, spray from the shower, water drops running down the
// face while the shower moves, the star burst when a layer is washed off, the falling copy of a
// plucked hair and the bounce of the tool a bottle points to. Built from particle systems, timed
// actions and the scheduler's timers keyed by name on the screen.
#include "engine/action/action.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio_engine.h"
#include "engine/services/services.h"
#include "game/spa/game_layer2.h"
#include "game/spa/spa_geometry.h"
#include "game/spa/spa_pictures.h"

namespace game {
namespace {

// Drops: tag n stands at kDropPoints[n] (through GetPositionMin).
constexpr engine::Vec2 kDropPoints[] = {
    {306, 821}, {388, 707}, {493, 873}, {297, 516}, {477, 516}, {587, 677}, {226, 779},
    {417, 732}, {513, 806}, {272, 563}, {492, 532}, {536, 817}, {274, 775}, {470, 721},
};
constexpr int kDropCount = 14;
constexpr int kDropZOrder = 6;
/// The drop counter wraps after this value; no drop has it, so that turn animates nothing.
constexpr int kLastDropTurn = 14;
constexpr float kDropSeconds = 0.15f;

// Stars: tag n (1 to 14) stands at kStarPoints[n - 1].
constexpr engine::Vec2 kStarPoints[] = {
    {75, 848},  {679, 218}, {75, 207},  {683, 882}, {78, 539},  {693, 543}, {191, 786},
    {585, 807}, {602, 283}, {184, 314}, {199, 519}, {608, 542}, {445, 566}, {434, 345},
};
constexpr int kStarCount = 14;
constexpr int kStarZOrder = 110;
constexpr float kStarSeconds = 0.15f;

constexpr float kHiddenScale = 0.001f;
constexpr engine::Vec2 kEmitterStart{223.0f, 158.0f};
constexpr engine::Vec2 kSteamParking{386.0f, 151.0f};
constexpr engine::Vec2 kSprayParking{210.0f, 168.0f};
constexpr int kSprayAboveShower = 50;
constexpr float kShowerSoundSeconds = 9.0f;

/// The first child in child order with this tag and z-order.
engine::Node* childWith(const engine::Node& parent, int tag, int zOrder) {
    for (const auto& child : parent.getChildren()) {
        if (child->getTag() == tag && child->getLocalZOrder() == zOrder) return child.get();
    }
    return nullptr;
}

bool isDrop(const engine::Node& node) {
    return node.getLocalZOrder() == kDropZOrder && node.getTag() >= 0 && node.getTag() < kDropCount;
}

}  // namespace

// --- Steam ------------------------------------------------------------------------------------

void GameLayer2::startSteam() {
    if (steamParticles) steamParticles->removeFromParent(true);
    auto steam = engine::ParticleSystem::create(spa::kSteamParticles);
    steamParticles = steam.get();
    addChild(steam, steamer->getLocalZOrder() - 1);
    steamParticles->setVisible(true);
    steamParticles->setPosition(GetPosition(kEmitterStart));
}

void GameLayer2::moveSteam() {
    if (!steamParticles) return;
    if (spa::samePosition(steamer->getPosition(), toolHome)) {
        steamParticles->setPosition(GetPosition(kSteamParking));
    } else {
        // Rising from the steamer's top edge.
        steamParticles->setPosition(steamer->getPositionX(), steamer->boundingBox().maxY() - 35.0f * yScale);
    }
}

void GameLayer2::parkSteam() {
    if (steamParticles) steamParticles->setPosition(GetPosition(kSteamParking));
    scheduleOnce("water_par1", [this](float) { water_par1(); }, 0.0f);
}

void GameLayer2::water_par1() {
    if (steamParticles) steamParticles->setVisible(false);
    engine::audio().stopAllEffects();
}

// --- Spray --------------------------------------------------------------------------------------

void GameLayer2::startSpray() {
    // The spray of an earlier pick-up is hidden for good; it goes rather than piling up.
    if (sprayParticles) sprayParticles->removeFromParent(true);
    auto spray = engine::ParticleSystem::create(spa::kSprayParticles);
    sprayParticles = spray.get();
    addChild(spray, shower->getLocalZOrder() + kSprayAboveShower);
    sprayParticles->setVisible(true);
    sprayParticles->setPosition(GetPosition(kEmitterStart));
    fuvaro_sound();
    schedule("fuvaro_sound", [this](float) { fuvaro_sound(); }, kShowerSoundSeconds);
}

void GameLayer2::moveSpray() {
    if (!sprayParticles) return;
    if (spa::samePosition(shower->getPosition(), toolHome)) {
        sprayParticles->setPosition(GetPosition(kSprayParking));
    } else {
        // From the shower's head, at the upper right of its (mirrored) picture.
        const engine::Rect box = shower->boundingBox();
        sprayParticles->setPosition(box.maxX() - 35.0f * xScale, box.maxY() - 35.0f * yScale);
    }
}

void GameLayer2::parkSpray() {
    if (sprayParticles) sprayParticles->setPosition(GetPosition(kSprayParking));
    scheduleOnce("water_par", [this](float) { water_par(); }, 0.0f);
}

void GameLayer2::water_par() {
    if (sprayParticles) sprayParticles->setVisible(false);
    engine::audio().stopAllEffects();
    unschedule("fuvaro_sound");
}

void GameLayer2::fuvaro_sound() {
    // The shower's sound hook: the water's own loop carries the sound, so the hook stays silent.
}

// --- Water drops --------------------------------------------------------------------------------

bool GameLayer2::hasWaitingDrop() const {
    for (const auto& child : getChildren()) {
        if (isDrop(*child) && !child->isVisible()) return true;
    }
    return false;
}

void GameLayer2::WaterEffect() {
    // Each turn animates one drop, so a new set is laid out only once the last one is used up;
    // the hidden drops never number more than one set.
    if (!hasWaitingDrop()) {
        for (int tag = 0; tag < kDropCount; ++tag) {
            auto drop = engine::Sprite::create(spa::kWaterDropPicture);
            addChild(drop, kDropZOrder, tag);
            drop->setPosition(GetPositionMin(kDropPoints[tag]));
            drop->setVisible(false);
            drop->setScale(kHiddenScale);
        }
    }
    scheduleOnce("WaterScaleEffect", [this](float) { WaterScaleEffect(); }, kDropSeconds);
}

void GameLayer2::WaterScaleEffect() {
    ++dropCounter;
    if (dropCounter > kLastDropTurn) dropCounter = 0;
    engine::Node* drop = childWith(*this, dropCounter, kDropZOrder);
    if (!drop) return;
    drop->setVisible(true);
    const engine::Vec2 at = drop->getPosition();
    drop->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::ScaleTo::create(0.3f, avgScale),
                               engine::MoveTo::create(0.3f, {at.x, at.y - 60.0f * yScale})}),
        engine::Spawn::create({engine::FadeOut::create(0.3f), engine::MoveTo::create(0.3f, {at.x, at.y - 80.0f * yScale})}),
        engine::RemoveSelf::create(),
    }));
}

void GameLayer2::stopwatereffect() { unschedule("WaterEffect"); }

// --- Star burst ---------------------------------------------------------------------------------

void GameLayer2::ShiningEffect() {
    for (int tag = 1; tag <= kStarCount; ++tag) {
        auto star = engine::Sprite::create(spa::kStarPicture);
        addChild(star, kStarZOrder, tag);
        star->setPosition(GetPositionMin(kStarPoints[tag - 1]));
        star->setVisible(false);
        star->setScale(kHiddenScale);
        star->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.2f, 45.0f)));
    }
    // The sparkle's sound hook stays silent.
    schedule("ScaleEffect", [this](float) { ScaleEffect(); }, kStarSeconds);
}

void GameLayer2::ScaleEffect() {
    ++starCounter;
    if (starCounter > kStarCount) {
        unschedule("ScaleEffect");
        starCounter = 0;
        removeUnshownStars();
    }
    engine::Node* star = childWith(*this, starCounter, kStarZOrder);
    if (!star) return;
    star->setVisible(true);
    star->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.3f, avgScale),
        engine::DelayTime::create(0.1f),
        engine::ScaleTo::create(0.3f, 0.0f),
        engine::RemoveSelf::create(),
    }));
}

void GameLayer2::removeUnshownStars() {
    // A burst that began while another's sequence ran shares that sequence, which pops the earlier
    // set's stars; its own stay hidden, spinning, once the sequence is over.
    std::vector<engine::Node*> unshown;
    for (const auto& child : getChildren()) {
        if (child->getLocalZOrder() == kStarZOrder && child->getTag() >= 1 && child->getTag() <= kStarCount &&
            !child->isVisible()) {
            unshown.push_back(child.get());
        }
    }
    for (engine::Node* star : unshown) star->removeFromParent(true);
}

// --- Falling hair, hint bounce --------------------------------------------------------------------

void GameLayer2::dropFallingHair(const engine::Sprite& hair) {
    // Whatever the hair's own scale (hair 10 is drawn at half size), the copy falls at minScale.
    const float s = minScale;
    auto copy = engine::Sprite::create(hair.pictureName());
    const engine::Vec2 at = hair.getPosition();
    copy->setPosition(at);
    copy->setScale(s);
    addChild(copy, 0);
    copy->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::MoveTo::create(1.0f, {at.x, at.y - 50.0f * s}),
                               engine::RotateTo::create(1.0f, hair.getRotation() + 60.0f), engine::FadeOut::create(1.0f)}),
        engine::RemoveSelf::create(),
    }));
}

void GameLayer2::bounceHint(engine::Sprite* tool) {
    // 20 window units, whatever the window; each tap starts another bounce.
    const engine::Vec2 at = tool->getPosition();
    tool->runAction(engine::Repeat::create(
        engine::Sequence::create({engine::MoveTo::create(0.2f, {at.x, at.y + 20.0f}), engine::MoveTo::create(0.2f, at)}),
        2));
}

}  // namespace game
