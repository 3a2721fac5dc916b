// The last wardrobe page's background button on every device: drawn after the character, her
// face and every clothing layer (and under the toolbar), so that none of them hides it, in its
// place and at its scale, and still cycling the backgrounds. Checked in the drawing order and in
// the composed frame: wherever the button's own picture is opaque, the frame shows the same pixels
// with the character there and without her.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/render/image.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/game_app.h"
#include "game/dressup/dressup.h"
#include "game/support/play_screen_fixture.h"

namespace {

using glowtest::PlayScreenTest;

struct Device {
    const char* name;
    engine::Size window;
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

const Device kDevices[] = {
    {"ipad", {768, 1024}},        {"ipad_retina", {1536, 2048}}, {"iphone5", {640, 1136}},
    {"iphone5_land", {1136, 640}}, {"phone_hd", {1080, 1920}},
};

class DressupBackgroundButtonTest : public PlayScreenTest, public testing::WithParamInterface<Device> {
protected:
    /// The dress-up screen on its last page, with every face layer there and the first clothes on.
    game::Dressup& showLastPage() {
        const Device& d = GetParam();
        startEngine(d.window);
        deviceCheck = game::isTallPhoneWindow(d.window) ? game::kTallPhoneProfile : 0;
        EyeIndex = EyeBrowIndex = EyeBackIndex = EyeBorderIndex = ChickIndex = LipIndex = 1;
        screen_ = show<game::Dressup>();
        for (int i = 0; i < 3; ++i) tap(screen_->toolbar.nextArrow);
        EXPECT_EQ(screen_->pageIndex, 3);
        return *screen_;
    }

    /// Every node of the character: body, face layers and the nine clothing layers.
    std::vector<const engine::Node*> character() const {
        const game::Dressup& s = *screen_;
        std::vector<const engine::Node*> out = {s.body, s.eyeBackLayer, s.eyeBorderLayer, s.cheekLayer,
                                                s.eyeLayer, s.browLayer, s.lipLayer};
        for (int category = 1; category <= 9; ++category) out.push_back(s.layer(category));
        return out;
    }

    /// Place of a child of the screen in its drawing order.
    std::ptrdiff_t drawIndex(const engine::Node* node) const {
        const auto& children = screen_->getChildren();
        const auto it = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == node; });
        return it == children.end() ? -1 : it - children.begin();
    }

    engine::Image frame() const {
        engine::Image image(static_cast<int>(window_.width), static_cast<int>(window_.height));
        engine::drawScene(*engine::SceneController::instance().getRunningScene(), image);
        return image;
    }

    std::shared_ptr<game::Dressup> screen_;
};

TEST_P(DressupBackgroundButtonTest, IsDrawnAfterTheCharacterAndEveryClothingLayerAndUnderTheToolbar) {
    game::Dressup& screen = showLastPage();
    ASSERT_TRUE(screen.backgroundButton->isVisible());
    const std::ptrdiff_t button = drawIndex(screen.backgroundButton);
    ASSERT_GE(button, 0);
    for (const engine::Node* node : character()) {
        ASSERT_NE(node, nullptr);
        EXPECT_LT(drawIndex(node), button) << node->pictureName() << " is drawn over the background button";
    }
    EXPECT_LT(drawIndex(screen.background), button);
    EXPECT_GT(drawIndex(screen.toolbar.menu), button) << "the toolbar (and its finish button) stays on top";
}

TEST_P(DressupBackgroundButtonTest, NothingOfTheCharacterCoversItsOpaquePixels) {
    game::Dressup& screen = showLastPage();
    const engine::Image withCharacter = frame();
    for (const engine::Node* node : character()) const_cast<engine::Node*>(node)->setVisible(false);
    const engine::Image withoutCharacter = frame();

    // The button's own picture where it stands: its opaque pixels are the ones it must show.
    engine::Image buttonAlone(withCharacter.width, withCharacter.height);
    engine::drawNodeInto(*screen.backgroundButton, buttonAlone);
    int opaque = 0, covered = 0;
    for (int y = 0; y < buttonAlone.height; ++y) {
        const uint8_t* b = buttonAlone.row(y);
        const uint8_t* with = withCharacter.row(y);
        const uint8_t* without = withoutCharacter.row(y);
        for (int x = 0; x < buttonAlone.width; ++x) {
            if (b[x * 4 + 3] != 255) continue;
            ++opaque;
            covered += std::equal(with + x * 4, with + x * 4 + 4, without + x * 4) ? 0 : 1;
        }
    }
    ASSERT_GT(opaque, 1000) << "the button's picture has a body of opaque pixels";
    EXPECT_EQ(covered, 0) << "of " << opaque << " opaque button pixels";
}

TEST_P(DressupBackgroundButtonTest, KeepsItsPlacePictureAndScaleAndCyclesTheBackground) {
    game::Dressup& screen = showLastPage();
    const float sx = window_.width / 768.0f, sy = window_.height / 1024.0f;
    EXPECT_FLOAT_EQ(screen.backgroundButton->getPositionX(), 70.0f * sx);
    EXPECT_FLOAT_EQ(screen.backgroundButton->getPositionY(), 70.0f * sy);
    EXPECT_FLOAT_EQ(screen.backgroundButton->getScaleX(), screen.minScale);
    EXPECT_FLOAT_EQ(screen.backgroundButton->getScaleY(), screen.minScale);
    EXPECT_EQ(screen.backgroundButton->pictureName(), "Ipad_BG.png");

    tap(screen.backgroundButton);
    EXPECT_EQ(screen.bgIndex, 2);
    const std::string family = deviceCheck == game::kTallPhoneProfile ? "iphone_5_BG_" : "ipad_BG_";
    EXPECT_EQ(screen.background->pictureName(), family + "2.jpg");
    EXPECT_TRUE(screen.backgroundButton->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Devices, DressupBackgroundButtonTest, testing::ValuesIn(kDevices),
                         [](const testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

}  // namespace
