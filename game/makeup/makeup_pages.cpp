// The two pages of make-up boxes behind the toolbar arrows, the way back to the spa screen and the
// hand-over of the chosen look to the game state on the way on to the dress-up screen.
#include "engine/scene/menu.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/common/shared_audio.h"
#include "game/makeup/makeover.h"
#include "game/makeup/makeup_palette.h"

namespace game {

void Makeover::onmnunext(engine::Node*) {
    playClick();
    ++pageIndex;
    if (pageIndex > 1) {
        // Stays visible but ignores presses, so the screen is left only once.
        toolbar.nextArrow->setEnabled(false);
        writeLookState();
        SceneManager::goDressup();
    }
    if (pageIndex == 1) showPage(1);
}

void Makeover::onmnuprevipus(engine::Node*) {
    playClick();
    --pageIndex;
    if (pageIndex < 0) SceneManager::goFaceSpa();
    if (pageIndex == 0) showPage(0);
}

void Makeover::showPage(int page) {
    for (const MakeupBox& row : kMakeupBoxes) (this->*row.box)->setVisible(row.page == page);
}

void Makeover::writeLookState() const {
    EyeIndex = itemIndex[1];
    EyeBrowIndex = itemIndex[2];
    EyeBackIndex = itemIndex[3];
    EyeBorderIndex = itemIndex[kEyeBorderKind];
    ChickIndex = itemIndex[5];
    LipIndex = itemIndex[6];
    SineLipIndex = itemIndex[7];
}

}  // namespace game
