// The spa's painting layer: a full-window copy of the clean face lying over the treatment layer.
// Painting erases it (the eraser's out-reverse blend with the colour writes off keeps each pixel's
// colour and scales its alpha), so the treatment shows along the stroke; a refill covers it again.
#include "engine/render/color_mask.h"
#include "engine/scene/render_target.h"
#include "engine/scene/sprite.h"
#include "game/spa/game_layer2.h"

namespace game {

void GameLayer2::clearTexture() {
    if (shampooLayer) shampooLayer->setVisible(false);
    if (faceWashLayer) faceWashLayer->setVisible(false);
    // The background is opaque over the whole window, so this makes every pixel opaque again,
    // whatever was erased before: no clear is needed.
    paintLayer->begin();
    paintLayer->drawNode(*background);
    if (body) paintLayer->drawNode(*body);
    paintLayer->end();
    paintLayer->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
    if (stepIndex == 0) {
        if (shampooLayer) shampooLayer->setVisible(true);
    } else if (stepIndex == 2) {
        if (faceWashLayer) faceWashLayer->setVisible(true);
    }
}

void GameLayer2::drawTexture() {
    paintLayer->begin();
    engine::setColorMask(false, false, false, true);
    paintLayer->drawNode(*eraserBrush);
    engine::setColorMask(true, true, true, true);
    paintLayer->end();
}

}  // namespace game
