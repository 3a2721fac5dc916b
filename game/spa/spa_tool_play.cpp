// The spa's tool play: a touch picks up the current step's tool (or bounces the tool its bottle
// points to), moves drag it and do its work on the face, the end of the touch puts it back on the
// next frame (or at once, when another touch begins before then), and a check every 0.1 s lets
// the shower in hand wash the treatment layers off. The eye pads toggle on every touch that lands
// on them. What every tool shares is written once here, driven by the tool table; below it, what
// each tool adds. All positions are window coordinates.
#include <cstdint>

#include "engine/base/log.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio_engine.h"
#include "engine/services/services.h"
#include "game/spa/game_layer2.h"
#include "game/spa/spa_geometry.h"
#include "game/spa/spa_pictures.h"
#include "game/spa/spa_tools.h"

namespace game {
namespace {

constexpr const char* kLogTag = "GameLayer2";
/// The one-shot that puts the lifted tool back on the frame after the lift.
constexpr const char* kPutBackTimer = "TouchEnd";
constexpr uint8_t kWashingFade = 10;
/// A layer at or below this opacity is washed off.
constexpr int kWashedOpacity = 9;

enum class Hit { Missed, Hidden, Shown };

/// Whether `point` lies in the sprite's box, and if so whether the sprite shows.
Hit hitTest(const engine::Sprite* sprite, engine::Vec2 point) {
    if (!sprite || !sprite->boundingBox().containsPoint(point)) return Hit::Missed;
    return sprite->isVisible() ? Hit::Shown : Hit::Hidden;
}

void playLooping(const char* sound) { engine::audio().playEffect(sound, true, 1.0f, 0.0f, 1.0f); }

/// The first touch of an event, in window coordinates.
engine::Vec2 firstTouch(const std::vector<engine::Touch>& touches) { return touches.front().getLocation(); }

}  // namespace

void GameLayer2::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    // A lifted tool whose put-back still waits for its frame goes back first. Otherwise this touch
    // could pick up a tool that the waiting put-back then drops where it stands, leaving the lifted
    // tool on the face with its effects running.
    if (isScheduled(kPutBackTimer)) {
        unschedule(kPutBackTimer);
        TouchEnd();
    }
    touchPoint = firstTouch(touches);
    engine::logDebug(kLogTag, "%f %f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    TouchOnSprite();
    // After the tools, on the same touch: a tap on a pad toggles it even with a tool in hand.
    toggleEyePad(leftEyePad, leftPadHome, leftPadOnEye);
    toggleEyePad(rightEyePad, rightPadHome, rightPadOnEye);
}

void GameLayer2::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    dragTool(firstTouch(touches));
}

void GameLayer2::onTouchesEnded(const std::vector<engine::Touch>&) {
    scheduleOnce(kPutBackTimer, [this](float) { TouchEnd(); }, 0.0f);
}

void GameLayer2::onTouchesCancelled(const std::vector<engine::Touch>& touches) { onTouchesEnded(touches); }

void GameLayer2::TouchOnSprite() {
    const engine::Vec2 p = touchPoint;
    // The step's tools in table order; a hit on a hidden sprite ends the search: nothing further
    // is tried.
    for (const SpaTool& tool : spaTools()) {
        if (!(tool.steps & spaStep(stepIndex))) continue;
        const Hit h = hitTest(this->*tool.sprite, p);
        if (h == Hit::Missed) continue;
        if (h == Hit::Shown) pickUp(tool);
        return;
    }
}

void GameLayer2::pickUp(const SpaTool& tool) {
    if (tool.pointsTo) {
        bounceHint(this->*tool.pointsTo);
        return;
    }
    activeTool = tool.activeTool;
    toolHome = (this->*tool.sprite)->getPosition();
    if (tool.sound) playLooping(tool.sound);
    if (tool.onPickUp) (this->*tool.onPickUp)();
}

void GameLayer2::toggleEyePad(engine::Sprite* pad, engine::Vec2 home, engine::Vec2 onEye) {
    if (!pad || !pad->isVisible() || !pad->boundingBox().containsPoint(touchPoint)) return;
    if (spa::samePosition(pad->getPosition(), home)) {
        pad->setPosition(onEye);
    } else if (spa::samePosition(pad->getPosition(), onEye)) {
        pad->setPosition(home);
    }
}

void GameLayer2::dragTool(engine::Vec2 p) {
    const SpaTool* tool = toolInHand();
    if (!tool) return;
    (this->*tool->sprite)->setPosition(p);
    if (tool->onDrag) (this->*tool->onDrag)(p);
}

void GameLayer2::TouchEnd() {
    if (const SpaTool* tool = toolInHand()) {
        engine::Sprite* sprite = this->*tool->sprite;
        sprite->setPosition(tool->putBackTo == PutBackTo::kTrayPlace ? GetPosition(tool->trayPoint) : toolHome);
        if (tool->onPutBack) (this->*tool->onPutBack)();
    }
    activeTool = kNoTool;
}

// --- Each tool's own behaviour --------------------------------------------------------------

void GameLayer2::prepareShampooLayer() {
    if (!shampooPrepared) {
        clearTexture();
        shampooPrepared = true;
    }
}

void GameLayer2::prepareFaceWashLayer() {
    if (!faceWashPrepared) {
        clearTexture();
        faceWashPrepared = true;
    }
}

void GameLayer2::stopWaterSoon() {
    scheduleOnce("stopwatereffect", [this](float) { stopwatereffect(); }, 3.0f);
}

void GameLayer2::pluckHairs(engine::Vec2) {
    const engine::Rect grip = tweezers->boundingBox();
    for (engine::Sprite* hair : extraBrows) {
        if (hair->isVisible() && hair->boundingBox().intersects(grip)) {
            hair->setVisible(false);
            dropFallingHair(*hair);
        }
    }
}

void GameLayer2::pinPimples(engine::Vec2) {
    const float s = minScale;
    // The tip: a small square at the pin's upper-left corner.
    const engine::Rect box = pimplePin->boundingBox();
    const engine::Rect tip(box.minX() + 5.0f * s, box.maxY() - 5.0f * s, 5.0f * xScale, 5.0f * yScale);
    for (engine::Sprite* pimple : pimples) {
        if (spa::squareAround(pimple->getPosition(), 10.0f * s).intersects(tip) && pimple->isVisible()) {
            pimple->setVisible(false);
        }
    }
}

void GameLayer2::steamPimples(engine::Vec2) {
    const float s = minScale;
    moveSteam();
    // The mouth: a band along the steamer's top edge.
    const engine::Rect box = steamer->boundingBox();
    const engine::Rect mouth(box.minX(), box.maxY() - 20.0f * s, box.size.width, 40.0f * yScale);
    for (engine::Sprite* pimple : pimples) {
        if (spa::squareAround(pimple->getPosition(), 10.0f * s).intersects(mouth) && pimple->isVisible()) {
            pimple->setPicture(spa::kSteamedPimplePicture);
        }
    }
}

void GameLayer2::paintFaceWash(engine::Vec2 p) {
    const float s = minScale;
    faceWashBrush->setRotation(0.0f);
    // The brush paints with its head, to the left of and above the finger.
    eraserBrush->setScale(0.75f * s);
    eraserBrush->setPosition(p.x - 120.0f * s, p.y + 20.0f * s);
    drawTexture();
}

void GameLayer2::paintShampoo(engine::Vec2 p) {
    bubbleTool->setRotation(0.0f);
    eraserBrush->setScale(minScale);
    eraserBrush->setPosition(p);
    drawTexture();
}

void GameLayer2::rinseFace(engine::Vec2) {
    moveSpray();
    if (!spa::samePosition(shower->getPosition(), toolHome)) {
        schedule("WaterEffect", [this](float) { WaterEffect(); }, 0.0f);
    }
}

void GameLayer2::unfoldTowel(engine::Vec2) { towel->setPicture(spa::kTowelInHandPicture); }

void GameLayer2::stopSoundsAndParkEraser() {
    engine::audio().stopAllEffects();
    eraserBrush->setPosition(kEraserParking);
    eraserBrush->setScale(1.0f);
}

void GameLayer2::stopSoundsAndResizeEraser() {
    // The eraser stays where it stamped last.
    engine::audio().stopAllEffects();
    eraserBrush->setScale(1.0f);
}

void GameLayer2::foldTowel() { towel->setPicture(spa::kTowelPicture); }

void GameLayer2::UpdateCheck() {
    if (activeTool != kShowerTool) return;
    // The spray spot, just inside the upper-right corner of the shower's box.
    const engine::Rect box = shower->boundingBox();
    const engine::Rect spray(box.maxX() - 50.0f * xScale, box.maxY() - 55.0f * yScale, 50.0f * xScale, 50.0f * yScale);
    struct Washable {
        engine::Sprite* layer;
        bool* prepared;
    };
    for (const Washable& w : {Washable{faceWashLayer, &faceWashPrepared}, Washable{shampooLayer, &shampooPrepared}}) {
        if (!w.layer || !w.layer->isVisible() || !w.layer->boundingBox().intersects(spray)) continue;
        // 8-bit arithmetic: from 255, the 25th check leaves 5.
        const auto opacity = static_cast<uint8_t>(w.layer->getOpacity() - kWashingFade);
        w.layer->setOpacity(opacity);
        if (opacity <= kWashedOpacity) {
            w.layer->setVisible(false);
            w.layer->setOpacity(255);
            *w.prepared = false;
            ShiningEffect();
        }
    }
}

}  // namespace game
