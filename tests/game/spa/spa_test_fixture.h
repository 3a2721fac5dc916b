// Test fixture for the spa screen: the play-screen fixture with LevelIndex at 1 (as the launch
// leaves it), the spa shown, fingers put down, moved and lifted at window points (origin bottom-
// left, as the screen sees them), steps reached through the toolbar arrows, and small readers of
// the layer's children and the painting layer's pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/scene/render_target.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/spa/game_layer2.h"
#include "game/support/play_screen_fixture.h"

namespace glowtest {

class SpaTest : public PlayScreenTest {
protected:
    /// The spa on a window of `window`; the tall-phone profile on the four tall-phone sizes.
    game::GameLayer2& showSpaOn(engine::Size window) {
        startEngine(window);
        const bool tall = (window.width == 640 && window.height == 1136) || (window.width == 1136 && window.height == 640);
        deviceCheck = tall ? game::kTallPhoneProfile : 0;
        return showSpa();
    }
    game::GameLayer2& showSpa() {
        LevelIndex = 1;
        spa_ = show<game::GameLayer2>();
        return *spa_;
    }

    /// View point (origin top-left, y down) of a window point.
    engine::Vec2 view(engine::Vec2 window) const { return {window.x, window_.height - window.y}; }

    void queue(engine::TouchPhase phase, engine::Vec2 window, int id = 0) {
        engine::SceneController::instance().getTouchDispatcher().queueTouch(phase, id, view(window));
    }
    /// A touch event at a window point, delivered in one frame.
    void down(engine::Vec2 window, int id = 0) {
        queue(engine::TouchPhase::Began, window, id);
        runFrames(1);
    }
    void move(engine::Vec2 window, int id = 0) {
        queue(engine::TouchPhase::Moved, window, id);
        runFrames(1);
    }
    /// Lifts the finger and runs the frame after it, where the tool is put back.
    void up(engine::Vec2 window, int id = 0) {
        queue(engine::TouchPhase::Ended, window, id);
        runFrames(2);
    }
    /// Down on `from`, `steps` moves (one frame each) to `to`, up there, put back.
    void dragWindow(engine::Vec2 from, engine::Vec2 to, int steps = 10) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        up(to);
    }

    /// Presses the toolbar's next arrow `times` times.
    void next(int times = 1) {
        for (int i = 0; i < times; ++i) tap(spa_->toolbar.nextArrow);
    }
    void previous(int times = 1) {
        for (int i = 0; i < times; ++i) tap(spa_->toolbar.previousArrow);
    }

    /// Children of the spa at a z-order (and with a tag, when one is given).
    std::vector<engine::Node*> childrenAt(int zOrder, int tag = engine::kNoTag - 1) const {
        std::vector<engine::Node*> out;
        for (const auto& child : spa_->getChildren()) {
            if (child->getLocalZOrder() == zOrder && (tag == engine::kNoTag - 1 || child->getTag() == tag))
                out.push_back(child.get());
        }
        return out;
    }
    /// Water drops (z 6, tags 0 to 13) that are laid out, shown or not.
    int dropsOnLayer(bool visible) const {
        int n = 0;
        for (engine::Node* node : childrenAt(6)) n += node->getTag() >= 0 && node->isVisible() == visible ? 1 : 0;
        return n;
    }

    /// Alpha of the painting layer at a window point.
    int paintAlphaAt(engine::Vec2 window) const {
        const engine::Image& image = spa_->paintLayer->image();
        const int x = static_cast<int>(window.x);
        const int row = image.height - 1 - static_cast<int>(window.y);
        return image.row(row)[x * 4 + 3];
    }

    std::shared_ptr<game::GameLayer2> spa_;
};

}  // namespace glowtest
