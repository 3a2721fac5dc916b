// Every picture the make-up screen and its toolbar can show is one the asset list provides, so
// the generated assets never leave a placeholder on this screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/app/asset_catalog.h"
#include "game/makeup/makeup_palette.h"
#include "game/makeup/play_screen_fixture.h"

namespace {

using glowtest::PlayScreenTest;

// Gathers into one set the pictures named in the make-up screen's node tree on a tablet and a tall
// phone, then looks each one up in the asset list. The walk never tests visibility, so hidden
// layers and boxes count too, and the set drops repeats.
void collectPictures(const engine::Node& node, std::set<std::string>& out) {
    if (!node.pictureName().empty()) out.insert(node.pictureName());
    for (const auto& child : node.getChildren()) collectPictures(*child, out);
}

class MakeupAssetsTest : public PlayScreenTest {};

TEST_F(MakeupAssetsTest, EveryPictureTheScreenCanShowIsListed) {
    std::set<std::string> wanted;
    for (bool tallPhone : {false, true}) {
        startEngine(tallPhone ? engine::Size{640, 1136} : engine::Size{768, 1024});
        deviceCheck = tallPhone ? game::kTallPhoneProfile : 0;
        auto screen = showMakeover();
        collectPictures(*screen, wanted);
    }
    // The tree holds just the picture a layer has now, so the other choices are named from the
    // palette table, from 1 to itemCount.
    for (const game::MakeupKind& k : game::kMakeupBoxes) {
        for (int n = 1; n <= k.itemCount; ++n) wanted.insert(game::makeupPictureName(k.picturePrefix, n, k.itemCount));
    }
    for (const char* swapped : {"Ipad_Menu_Off.png", "Ipad_Sound_Off.png", "Ipad_Sound_On.png"}) wanted.insert(swapped);

    // binary_search needs the list in ascending order.
    const auto listed = game::allAssetNames();
    for (const std::string& name : wanted) {
        EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), name)) << name << " is not in the asset list";
    }
}

}  // namespace
