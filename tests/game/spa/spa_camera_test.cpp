// The spa camera on the real screen: the picture is the visible area with the title at its
// top-left and without the toolbar, and 0.1 s later it is handed to the host and the player told;
// a failed save asks the host for nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/scene/menu.h"
#include "game/spa/game_layer2.h"
#include "game/support/play_screen_fixture.h"
#include "tests/game/common/snapshot_test_support.h"

namespace {

using snapshottest::pixelAtWindow;

class SpaCameraTest : public glowtest::PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        timeline.install();
    }
    std::shared_ptr<game::GameLayer2> showWithDrawerOpen() {
        auto screen = show<game::GameLayer2>();
        tap(screen->toolbar.drawerButton);
        runSeconds(0.6);
        return screen;
    }
    snapshottest::Timeline timeline;
};

TEST_F(SpaCameraTest, ThePictureIsTheVisibleAreaWithTheTitleAndWithoutTheToolbar) {
    for (engine::Size window : {engine::Size{768, 1024}, engine::Size{640, 1136}}) {
        SCOPED_TRACE(window.width);
        startEngine(window);
        timeline.install();
        auto screen = showWithDrawerOpen();
        engine::Image onScreen(static_cast<int>(window.width), static_cast<int>(window.height));
        engine::drawScene(*engine::SceneController::instance().getRunningScene(), onScreen);
        const std::size_t children = screen->getChildren().size();
        tap(screen->toolbar.cameraItem);

        const auto picture = snapshottest::readSnapshot();
        ASSERT_TRUE(picture.has_value());
        const engine::Size visible = engine::SceneController::instance().getVisibleSize();
        EXPECT_EQ(picture->width, static_cast<int>(visible.width));
        EXPECT_EQ(picture->height, static_cast<int>(visible.height));
        EXPECT_EQ(screen->getChildren().size(), children) << "the temporary title stays behind";
        EXPECT_TRUE(screen->toolbar.menu->isVisible());

        // Where the next arrow stands the picture differs from the screen (no arrow there), and
        // the top-left corner, where the title goes, differs too.
        const engine::Vec2 arrow = screen->toolbar.nextArrow->getPosition();
        EXPECT_NE(pixelAtWindow(*picture, arrow.x, arrow.y), pixelAtWindow(onScreen, arrow.x, arrow.y));
        const engine::Vec2 titleSpot{60.0f * screen->xScale, window.height - 60.0f * screen->yScale};
        EXPECT_NE(pixelAtWindow(*picture, titleSpot.x, titleSpot.y), pixelAtWindow(onScreen, titleSpot.x, titleSpot.y));
    }
}

TEST_F(SpaCameraTest, TheFollowUpHandsThePictureOverATenthOfASecondLaterUnlessTheSaveFailed) {
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failed save" : "saved");
        startEngine({768, 1024});
        snapshottest::Timeline timeline;
        timeline.install();
        auto screen = showWithDrawerOpen();
        if (failing) snapshottest::makeWritableDirectoryUnwritable();
        tap(screen->toolbar.cameraItem);
        const auto before = timeline.entries();
        EXPECT_EQ(std::count(before.begin(), before.end(), "TakeCamera"), 0);
        runSeconds(0.05);
        EXPECT_EQ(timeline.entries(), before);
        runSeconds(0.05);
        auto after = timeline.entries();
        ASSERT_GT(after.size(), before.size());
        const std::vector<std::string> added(after.begin() + static_cast<long>(before.size()), after.end());
        if (failing) {
            EXPECT_EQ(added, (std::vector<std::string>{"message: Image Not Saved / The picture could not be saved"}));
        } else {
            EXPECT_EQ(added, (std::vector<std::string>{"TakeCamera", snapshottest::savedMessage()}));
        }
    }
}

}  // namespace
