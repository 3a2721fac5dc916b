// The make-up camera: the picture read back from "IMAGE.png" on three windows (size, alpha, the
// face and the title in it, the toolbar and the palette not), the screen unchanged afterwards,
// the follow-up's order and timing, the camera item disabled until then, a held-back save, and a
// failed save told as such with no host call.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/compositor.h"
#include "engine/scene/menu.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/support/play_screen_fixture.h"
#include "tests/game/common/snapshot_test_support.h"

namespace {

using snapshottest::pixelAtWindow;
using snapshottest::Px;

class MakeupCameraTest : public glowtest::PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        timeline.install();
    }
    /// Shows the screen and opens the drawer, so the camera item stands in its place.
    std::shared_ptr<game::Makeover> showWithDrawerOpen() {
        auto screen = showMakeover();
        tap(screen->toolbar.drawerButton);
        runSeconds(0.6);
        return screen;
    }
    /// The camera press: the frame that delivers it.
    void pressCamera(game::Makeover& screen) { tap(screen.toolbar.cameraItem); }

    snapshottest::Timeline timeline;
};

/// What the list's first nodes alone put at a window point.
Px referencePixel(engine::Size window, std::vector<const engine::Node*> nodes, engine::Vec2 at) {
    auto target = engine::RenderTarget::create(static_cast<int>(window.width), static_cast<int>(window.height));
    target->begin();
    for (const engine::Node* n : nodes) target->drawNode(*n);
    target->end();
    return pixelAtWindow(target->image(), at.x, at.y);
}

struct WindowCase {
    const char* name;
    engine::Size window;
    bool tallPhone;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class MakeupCameraPicture : public MakeupCameraTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(MakeupCameraPicture, HoldsTheFaceAndTheTitleButNeitherToolbarNorPalette) {
    startEngine(GetParam().window);
    deviceCheck = GetParam().tallPhone ? game::kTallPhoneProfile : 0;
    auto screen = showWithDrawerOpen();
    const std::size_t children = screen->getChildren().size();
    engine::Image onScreen(static_cast<int>(window_.width), static_cast<int>(window_.height));
    engine::drawScene(*engine::SceneController::instance().getRunningScene(), onScreen);

    pressCamera(*screen);

    const auto picture = snapshottest::readSnapshot();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, static_cast<int>(window_.width));
    EXPECT_EQ(picture->height, static_cast<int>(window_.height));
    EXPECT_TRUE(snapshottest::snapshotHasAlpha());

    // The next arrow's place shows only the background; the palette box's place what the list
    // draws first there (background, slider, body); on screen both show more.
    const engine::Vec2 arrow = screen->toolbar.nextArrow->getPosition();
    const Px backgroundAtArrow = referencePixel(window_, {screen->background}, arrow);
    EXPECT_EQ(pixelAtWindow(*picture, arrow.x, arrow.y), backgroundAtArrow);
    EXPECT_NE(pixelAtWindow(onScreen, arrow.x, arrow.y), backgroundAtArrow);
    const engine::Vec2 box = screen->eyeBrowBox->getPosition();
    const Px sliderAtBox =
        referencePixel(window_, {screen->background, screen->bottomSlider, screen->body}, box);
    EXPECT_EQ(pixelAtWindow(*picture, box.x, box.y), sliderAtBox);
    EXPECT_NE(pixelAtWindow(onScreen, box.x, box.y), sliderAtBox);

    // The face as on screen.
    const engine::Vec2 eye = screen->eyeLayer->getPosition();
    EXPECT_EQ(pixelAtWindow(*picture, eye.x, eye.y), pixelAtWindow(onScreen, eye.x, eye.y));

    // The title in the top-left corner, which the screen does not show.
    const float left = 5 * screen->xScale, top = window_.height - 10 * screen->yScale;
    int differ = 0, seen = 0;
    for (float y = top - 100 * screen->yScale; y < top - 10 * screen->yScale; y += 3) {
        for (float x = left + 10 * screen->xScale; x < left + 500 * screen->xScale; x += 3) {
            ++seen;
            differ += pixelAtWindow(*picture, x, y) != pixelAtWindow(onScreen, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(differ, seen / 10) << "no title in the top-left corner";

    // Afterwards the screen is as it was.
    EXPECT_EQ(screen->getChildren().size(), children);
    EXPECT_TRUE(screen->toolbar.menu->isVisible());
    for (const auto& child : screen->getChildren()) EXPECT_NE(child->pictureName(), "Title-ipad.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, MakeupCameraPicture,
                         ::testing::Values(WindowCase{"Tablet", {768, 1024}, false},
                                           WindowCase{"TallPhone", {640, 1136}, true},
                                           WindowCase{"RetinaTablet", {1536, 2048}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakeupCameraTest, TheFollowUpComesATenthOfASecondLaterAndReEnablesTheCamera) {
    auto screen = showWithDrawerOpen();
    const int clicksBefore = clicksPlayed();
    timeline.addClicksSoFar();
    const std::size_t before = timeline.entries().size();

    pressCamera(*screen);
    EXPECT_EQ(clicksPlayed(), clicksBefore + 1);
    EXPECT_TRUE(engine::fileExists(game::snapshotPath()));
    EXPECT_FALSE(screen->toolbar.cameraItem->isEnabled());
    EXPECT_TRUE(screen->toolbar.cameraItem->isVisible());
    runFrames(5);
    EXPECT_EQ(timeline.entries().size(), before + 1) << "only the click before 0.1 s";
    EXPECT_FALSE(screen->toolbar.cameraItem->isEnabled());

    runFrames(1);
    const auto entries = timeline.entries();
    EXPECT_EQ(std::vector<std::string>(entries.begin() + static_cast<long>(before), entries.end()),
              (std::vector<std::string>{"click", "TakeCamera", snapshottest::savedMessage()}));
    EXPECT_TRUE(screen->toolbar.cameraItem->isEnabled());
}

TEST_F(MakeupCameraTest, ASecondPressWithinATenthOfASecondIsIgnored) {
    auto screen = showWithDrawerOpen();
    engine::LogCapture log;
    pressCamera(*screen);
    const int clicks = clicksPlayed();
    runFrames(2);
    pressCamera(*screen);
    EXPECT_EQ(clicksPlayed(), clicks);
    runSeconds(0.5);
    EXPECT_EQ(log.textsWithTag("Snapshot").size(), 1u) << "one capture";
    EXPECT_EQ(hostRequestCount("TakeCamera"), 1);
    EXPECT_EQ(engine::recordingMessageBox()->shown().size(), 1u);

    // Once the follow-up has run, the camera works again.
    pressCamera(*screen);
    runSeconds(0.2);
    EXPECT_EQ(log.textsWithTag("Snapshot").size(), 2u);
    EXPECT_EQ(hostRequestCount("TakeCamera"), 2);
}

TEST_F(MakeupCameraTest, TheFollowUpWaitsForASaveThatTakesLongerThanATenthOfASecond) {
    auto screen = showWithDrawerOpen();
    engine::PngSaver& saver = snapshottest::holdSavesBack();
    pressCamera(*screen);
    runSeconds(0.5);
    EXPECT_EQ(hostRequestCount("TakeCamera"), 0);
    EXPECT_TRUE(engine::recordingMessageBox()->shown().empty());
    EXPECT_FALSE(screen->toolbar.cameraItem->isEnabled());
    EXPECT_FALSE(engine::fileExists(game::snapshotPath()));

    ASSERT_EQ(saver.runQueued(), 1);
    runFrames(1);
    EXPECT_EQ(hostRequestCount("TakeCamera"), 1);
    ASSERT_EQ(engine::recordingMessageBox()->shown().size(), 1u);
    EXPECT_EQ(engine::recordingMessageBox()->shown()[0].first, game::kSavedTitle);
    EXPECT_TRUE(screen->toolbar.cameraItem->isEnabled());
    EXPECT_TRUE(snapshottest::readSnapshot().has_value());
}

TEST_F(MakeupCameraTest, AFailedSaveIsToldAsSuchAndTheHostIsNotAsked) {
    auto screen = showWithDrawerOpen();
    snapshottest::makeWritableDirectoryUnwritable();
    timeline.addClicksSoFar();
    const std::size_t before = timeline.entries().size();
    pressCamera(*screen);
    runSeconds(0.2);
    const auto entries = timeline.entries();
    EXPECT_EQ(std::vector<std::string>(entries.begin() + static_cast<long>(before), entries.end()),
              (std::vector<std::string>{"click", snapshottest::notSavedMessage()}));
    EXPECT_EQ(hostRequestCount("TakeCamera"), 0);
    EXPECT_TRUE(screen->toolbar.cameraItem->isEnabled());
}

}  // namespace
