// The spa's tool play: a touch picks up the current step's tool (or bounces the tool its bottle
// points to), moves drag it and do its work on the face, the end of the touch puts it back on the
// next frame, and a check every 0.1 s lets the shower in hand wash the treatment layers off. The
// eye pads toggle on every touch that lands on them. All positions are window coordinates.
#include <cstdint>

#include "engine/base/log.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio_engine.h"
#include "engine/services/services.h"
#include "game/spa/game_layer2.h"
#include "game/spa/spa_geometry.h"
#include "game/spa/spa_pictures.h"

namespace game {
namespace {

constexpr const char* kLogTag = "GameLayer2";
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
    scheduleOnce("TouchEnd", [this](float) { TouchEnd(); }, 0.0f);
}

void GameLayer2::onTouchesCancelled(const std::vector<engine::Touch>& touches) { onTouchesEnded(touches); }

void GameLayer2::TouchOnSprite() {
    const engine::Vec2 p = touchPoint;
    // A hit on a hidden sprite ends the search: nothing further is tried.
    switch (stepIndex) {
    case 5:
        if (const Hit h = hitTest(tweezers, p); h != Hit::Missed) {
            if (h == Hit::Shown) {
                activeTool = kTweezersTool;
                // The tweezers' pick-up sound hook stays silent.
                toolHome = tweezers->getPosition();
            }
        } else if (hitTest(pimplePin, p) == Hit::Shown) {
            activeTool = kPimplePinTool;
            toolHome = pimplePin->getPosition();
        }
        break;
    case 4:
        if (hitTest(steamer, p) == Hit::Shown) {
            activeTool = kSteamerTool;
            toolHome = steamer->getPosition();
            playLooping(spa::kHairDryerSound);
            startSteam();
        }
        break;
    case 2:
        if (const Hit h = hitTest(faceWashBottle, p); h != Hit::Missed) {
            if (h == Hit::Shown) bounceHint(faceWashBrush);
        } else if (hitTest(faceWashBrush, p) == Hit::Shown) {
            activeTool = kFaceWashBrushTool;
            toolHome = faceWashBrush->getPosition();
            playLooping(spa::kMaskSound);
            if (!faceWashPrepared) {
                clearTexture();
                faceWashPrepared = true;
            }
        }
        break;
    case 0:
        if (const Hit h = hitTest(shampooBottle, p); h != Hit::Missed) {
            if (h == Hit::Shown) bounceHint(bubbleTool);
        } else if (hitTest(bubbleTool, p) == Hit::Shown) {
            activeTool = kBubbleTool;
            toolHome = bubbleTool->getPosition();
            playLooping(spa::kMaskSound);
            if (!shampooPrepared) {
                clearTexture();
                shampooPrepared = true;
            }
        }
        break;
    case 1:
    case 3:
        if (const Hit h = hitTest(shower, p); h != Hit::Missed) {
            if (h == Hit::Shown) {
                activeTool = kShowerTool;
                playLooping(spa::kWaterSound);
                toolHome = shower->getPosition();
                startSpray();
            }
        } else if (hitTest(towel, p) == Hit::Shown) {
            activeTool = kTowelTool;
            toolHome = towel->getPosition();
            scheduleOnce("stopwatereffect", [this](float) { stopwatereffect(); }, 3.0f);
        }
        break;
    default:
        break;
    }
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
    const float s = minScale;
    switch (activeTool) {
    case kTweezersTool: {
        tweezers->setPosition(p);
        const engine::Rect grip = tweezers->boundingBox();
        for (engine::Sprite* hair : extraBrows) {
            if (hair->isVisible() && hair->boundingBox().intersects(grip)) {
                hair->setVisible(false);
                dropFallingHair(*hair);
            }
        }
        break;
    }
    case kPimplePinTool: {
        pimplePin->setPosition(p);
        // The tip: a small square at the pin's upper-left corner.
        const engine::Rect box = pimplePin->boundingBox();
        const engine::Rect tip(box.minX() + 5.0f * s, box.maxY() - 5.0f * s, 5.0f * xScale, 5.0f * yScale);
        for (engine::Sprite* pimple : pimples) {
            if (spa::squareAround(pimple->getPosition(), 10.0f * s).intersects(tip) && pimple->isVisible()) {
                pimple->setVisible(false);
            }
        }
        break;
    }
    case kSteamerTool: {
        steamer->setPosition(p);
        moveSteam();
        // The mouth: a band along the steamer's top edge.
        const engine::Rect box = steamer->boundingBox();
        const engine::Rect mouth(box.minX(), box.maxY() - 20.0f * s, box.size.width, 40.0f * yScale);
        for (engine::Sprite* pimple : pimples) {
            if (spa::squareAround(pimple->getPosition(), 10.0f * s).intersects(mouth) && pimple->isVisible()) {
                pimple->setPicture(spa::kSteamedPimplePicture);
            }
        }
        break;
    }
    case kFaceWashBrushTool:
        faceWashBrush->setRotation(0.0f);
        faceWashBrush->setPosition(p);
        // The brush paints with its head, to the left of and above the finger.
        eraserBrush->setScale(0.75f * s);
        eraserBrush->setPosition(p.x - 120.0f * s, p.y + 20.0f * s);
        drawTexture();
        break;
    case kBubbleTool:
        bubbleTool->setRotation(0.0f);
        bubbleTool->setPosition(p);
        eraserBrush->setScale(s);
        eraserBrush->setPosition(p);
        drawTexture();
        break;
    case kShowerTool:
        shower->setPosition(p);
        moveSpray();
        if (!spa::samePosition(shower->getPosition(), toolHome)) {
            schedule("WaterEffect", [this](float) { WaterEffect(); }, 0.0f);
        }
        break;
    case kTowelTool:
        towel->setPicture(spa::kTowelInHandPicture);
        towel->setPosition(p);
        break;
    default:
        break;
    }
}

void GameLayer2::TouchEnd() {
    switch (activeTool) {
    case kTweezersTool:
        tweezers->setPosition(toolHome);
        break;
    case kPimplePinTool:
        pimplePin->setPosition(toolHome);
        engine::audio().stopAllEffects();
        eraserBrush->setPosition(kEraserParking);
        eraserBrush->setScale(1.0f);
        break;
    case kSteamerTool:
        steamer->setPosition(toolHome);
        parkSteam();
        break;
    case kFaceWashBrushTool:
        faceWashBrush->setPosition(toolHome);
        engine::audio().stopAllEffects();
        eraserBrush->setPosition(kEraserParking);
        eraserBrush->setScale(1.0f);
        break;
    case kBubbleTool:
        // Back to its tray place, wherever it was picked up; the eraser stays where it stamped last.
        bubbleTool->setPosition(GetPosition({525.0f, 85.0f}));
        engine::audio().stopAllEffects();
        eraserBrush->setScale(1.0f);
        break;
    case kShowerTool:
        shower->setPosition(toolHome);
        parkSpray();
        break;
    case kTowelTool:
        towel->setPicture(spa::kTowelPicture);
        towel->setPosition(toolHome);
        break;
    default:
        break;
    }
    activeTool = kNoTool;
}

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
