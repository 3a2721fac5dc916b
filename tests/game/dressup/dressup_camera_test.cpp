// The dress-up camera and finish on the real screen: the camera's picture holds the dressed
// character but neither the toolbar, the tray icons, the bottom slider nor the title, and its
// follow-up hands it over 0.1 s later; the finish picture carries the title; a failed save is told
// as such with no host call, and the finish still opens the certificate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/scene/menu.h"
#include "engine/scene/render_target.h"
#include "engine/scene/sprite.h"
#include "game/common/game_state.h"
#include "game/certificate/certificate.h"
#include "game/common/snapshot_capture.h"
#include "game/dressup/dressup.h"
#include "game/support/play_screen_fixture.h"
#include "tests/game/common/snapshot_test_support.h"

namespace {

using snapshottest::pixelAtWindow;
using snapshottest::Px;

class DressupCameraTest : public glowtest::PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        timeline.install();
    }
    std::shared_ptr<game::Dressup> showWithDrawerOpen() {
        auto screen = show<game::Dressup>();
        tap(screen->toolbar.drawerButton);
        runSeconds(0.6);
        return screen;
    }
    /// The window point (origin bottom-left) at the centre of a node's box.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->boundingBox();
        return {box.midX(), box.midY()};
    }
    snapshottest::Timeline timeline;
};

bool samePixel(Px a, Px b) { return a == b; }

TEST_F(DressupCameraTest, TheCameraPictureHoldsTheCharacterButNoToolbarTrayOrTitle) {
    EyeIndex = 2;
    LipIndex = 3;
    auto screen = showWithDrawerOpen();
    tap(screen->toolbar.cameraItem);

    const auto picture = snapshottest::readSnapshot();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 768);
    EXPECT_EQ(picture->height, 1024);
    EXPECT_TRUE(snapshottest::snapshotHasAlpha());

    // The picture is the screen as it stands with the toolbar, the tray (slider and icons) and the
    // title taken away: at each of their places it shows what lies beneath them, not them.
    const auto composed = [&] {
        engine::Image image(768, 1024);
        engine::drawScene(*engine::SceneController::instance().getRunningScene(), image);
        return image;
    };
    const engine::Image onScreen = composed();
    std::vector<engine::Node*> tray{screen->toolbar.menu, screen->bottomSlider};
    for (int category = 1; category <= 9; ++category) tray.push_back(screen->icon(category));
    for (engine::Node* n : tray) n->setVisible(false);
    const engine::Image beneath = composed();
    for (engine::Node* n : tray) n->setVisible(true);
    for (const engine::Node* absent : {static_cast<const engine::Node*>(screen->toolbar.nextArrow),
                                       static_cast<const engine::Node*>(screen->toolbar.homeItem),
                                       static_cast<const engine::Node*>(screen->icon(1)),
                                       static_cast<const engine::Node*>(screen->icon(2))}) {
        const engine::Vec2 at = centreOf(absent);
        ASSERT_FALSE(samePixel(pixelAtWindow(onScreen, at.x, at.y), pixelAtWindow(beneath, at.x, at.y)))
            << absent->pictureName() << " at " << at.x << "," << at.y << " shows nothing of itself";
        EXPECT_TRUE(samePixel(pixelAtWindow(*picture, at.x, at.y), pixelAtWindow(beneath, at.x, at.y)))
            << absent->pictureName() << " is in the picture";
    }
    auto bgOnly = engine::RenderTarget::create(768, 1024);
    bgOnly->begin();
    bgOnly->drawNode(*screen->background);
    bgOnly->end();
    // The character is: at the lips the picture is not the background.
    const engine::Vec2 lips = centreOf(screen->lipLayer);
    EXPECT_FALSE(samePixel(pixelAtWindow(*picture, lips.x, lips.y), pixelAtWindow(bgOnly->image(), lips.x, lips.y)));
    EXPECT_FALSE(screen->title->isVisible());
    EXPECT_TRUE(screen->toolbar.menu->isVisible());

    // The drawer's click, the camera's, and nothing else until the follow-up.
    const std::vector<std::string> before{"BannerShow_Header", "click", "click"};
    EXPECT_EQ(timeline.entries(), before);
    runSeconds(0.05);
    EXPECT_EQ(timeline.entries(), before);
    runSeconds(0.05);
    EXPECT_EQ(timeline.entries(), (std::vector<std::string>{"BannerShow_Header", "click", "click", "TakeCamera",
                                                            snapshottest::savedMessage()}));
}

TEST_F(DressupCameraTest, AFailedCameraSaveAsksTheHostForNothing) {
    auto screen = showWithDrawerOpen();
    snapshottest::makeWritableDirectoryUnwritable();
    tap(screen->toolbar.cameraItem);
    runSeconds(0.2);
    const auto entries = timeline.entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "TakeCamera"), 0);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), "message: Image Not Saved / The picture could not be saved");
}

TEST_F(DressupCameraTest, TheFinishPictureCarriesTheTitleAndAFailedOneStillOpensTheCertificate) {
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failed save" : "saved");
        startEngine({768, 1024});
        timeline.install();
        auto screen = show<game::Dressup>();
        for (int i = 0; i < 3; ++i) tap(screen->toolbar.nextArrow);
        ASSERT_EQ(screen->pageIndex, 3);
        if (failing) snapshottest::makeWritableDirectoryUnwritable();
        tap(screen->toolbar.finishButton);
        if (!failing) {
            const auto picture = snapshottest::readSnapshot();
            ASSERT_TRUE(picture.has_value());
            auto withoutTitle = engine::RenderTarget::create(768, 1024);
            withoutTitle->begin();
            withoutTitle->drawNode(*screen->background);
            withoutTitle->end();
            const engine::Vec2 at = screen->title->getPosition();
            EXPECT_FALSE(samePixel(pixelAtWindow(*picture, at.x, at.y), pixelAtWindow(withoutTitle->image(), at.x, at.y)))
                << "no title in the finish picture";
        }
        runSeconds(0.1);
        EXPECT_NE(dynamic_cast<game::Certificate*>(
                      engine::SceneController::instance().getRunningScene()->getChildren().front().get()),
                  nullptr);
        const auto entries = timeline.entries();
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "TakeCamera"), 0);
    }
}

}  // namespace
