// The asset catalog against the generated assets folder: every name the game can ask for exists and
// decodes, nothing else is there, pictures with a layout rectangle have its size, and the face,
// hair, clothing and brush pictures have the properties the screens rely on.
#include "game/app/asset_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/render/image_codec.h"
#include "engine/scene/particle_description.h"

namespace fs = std::filesystem;

namespace {

std::string assetPath(const std::string& name) { return (fs::path(GLOW_ASSETS_DIR) / name).string(); }

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const engine::Image& picture(const std::string& name) {
    static std::map<std::string, engine::Image> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        std::string error;
        auto image = engine::decodeImageFile(assetPath(name), &error);
        EXPECT_TRUE(image.has_value()) << name << ": " << error;
        it = cache.emplace(name, image ? std::move(*image) : engine::Image()).first;
    }
    return it->second;
}

int alphaAt(const engine::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return -1;
    return image.row(y)[x * 4 + 3];
}

TEST(AssetCatalog, NamesAreUniqueSortedAndCoverTheNumberedFamilies) {
    const std::vector<std::string> all = game::allAssetNames();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());

    struct Family {
        game::AssetFamily family;
        const char* firstName;
        const char* lastName;
    };
    const Family families[] = {
        {game::kEyeFamily, "ipad_L_MO_Eye_1.png", "ipad_L_MO_Eye_6.png"},
        {game::kBrowFamily, "ipad_L_MO_Brow_1.png", "ipad_L_MO_Brow_6.png"},
        {game::kEyeBackFamily, "ipad_L_MO_Eey_Back_1.png", "ipad_L_MO_Eey_Back_6.png"},
        {game::kCheekFamily, "ipad_L_MO_Chick_1.png", "ipad_L_MO_Chick_6.png"},
        {game::kLipFamily, "ipad_L_MO_Lip_1.png", "ipad_L_MO_Lip_7.png"},
        {game::kShineLipFamily, "ipad_L_MO_Lip_1_1.png", "ipad_L_MO_Lip_1_7.png"},
        {game::kStrayHairFamily, "ipad_L_MO_Ex_Brow_1.png", "ipad_L_MO_Ex_Brow_13.png"},
        {game::kDressFamily, "ipad_MO_Dress_1.png", "ipad_MO_Dress_12.png"},
        {game::kFlowerFamily, "ipad_Flower_1.png", "ipad_Flower_5.png"},
        {game::kButiFamily, "ipad_MO_Buti_1.png", "ipad_MO_Buti_6.png"},
        {game::kDressupHairFamily, "ipad_S_MO_Hair_1.png", "ipad_S_MO_Hair_6.png"},
        {game::kGogleFamily, "ipad_MO_Gogle_1.png", "ipad_MO_Gogle_6.png"},
        {game::kNecklesFamily, "ipad_MO_Neckles_1.png", "ipad_MO_Neckles_6.png"},
        {game::kPurseFamily, "ipad_MO_Purse_1.png", "ipad_MO_Purse_6.png"},
        {game::kGlovesFamily, "ipad_Gloves_1.png", "ipad_Gloves_6.png"},
        {game::kSocksFamily, "ipad_socks_1.png", "ipad_socks_6.png"},
        {game::kBackgroundFamily, "ipad_BG_1.jpg", "ipad_BG_11.jpg"},
        {game::kTallBackgroundFamily, "iphone_5_BG_1.jpg", "iphone_5_BG_11.jpg"},
    };
    const std::set<std::string> named(all.begin(), all.end());
    for (const Family& f : families) {
        const std::vector<std::string> names = f.family.names();
        ASSERT_FALSE(names.empty()) << f.firstName;
        EXPECT_EQ(names.front(), f.firstName);
        EXPECT_EQ(names.back(), f.lastName);
        EXPECT_EQ(int(names.size()), f.family.count());
        for (const std::string& name : names) EXPECT_TRUE(named.count(name)) << name;
    }
    // Names the game spells exactly as they stand, spaces included.
    for (const char* name : {"Shawer .plist", "smoke.plist", "sound 4.mp3", "Glow_Parlour.mp3", "ipad-Dot@2x.png",
                             "BG_Splash-i6+.jpg", "hide_dot_large.png", "Ipad_Bottem_Slider.png"}) {
        EXPECT_TRUE(named.count(name)) << name;
    }
    for (const char* screen : {"shared", "toolbar", "title", "spa", "makeup", "dressup", "certificate"}) {
        EXPECT_FALSE(game::assetNames(game::assetGroup(screen)).empty()) << screen;
    }
    EXPECT_TRUE(game::assetNames(game::assetGroup("no such screen")).empty());
}

TEST(AssetCatalog, EveryNameExistsAndDecodesAndNothingElseIsThere) {
    const std::vector<std::string> all = game::allAssetNames();
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(assetPath(name)));
        if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
            const engine::Image& image = picture(name);
            EXPECT_FALSE(image.empty());
        } else if (endsWith(name, ".plist")) {
            std::string error;
            auto description = engine::loadParticleDescription(assetPath(name), &error);
            ASSERT_TRUE(description.has_value()) << error;
            EXPECT_GT(description->maxParticles, 0);
            EXPECT_GT(description->emissionRate, 0.0f);
            // The particle picture is itself a catalogued asset.
            EXPECT_TRUE(std::binary_search(all.begin(), all.end(), description->textureFileName))
                << description->textureFileName;
        } else if (endsWith(name, ".mp3")) {
            std::ifstream in(assetPath(name), std::ios::binary);
            unsigned char head[3] = {0, 0, 0};
            in.read(reinterpret_cast<char*>(head), 3);
            ASSERT_EQ(in.gcount(), 3);
            const bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
            const bool frameSync = head[0] == 0xff && (head[1] & 0xe0) == 0xe0;
            EXPECT_TRUE(id3 || frameSync);
            EXPECT_GT(fs::file_size(assetPath(name)), 400u);
        } else {
            ADD_FAILURE() << "unexpected kind of asset";
        }
    }
    for (const auto& item : fs::directory_iterator(GLOW_ASSETS_DIR)) {
        const std::string name = item.path().filename().string();
        // The desktop's icons for the game, beside the game's own files (checked below).
        if (name == "icons" && item.is_directory()) continue;
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), name)) << "not named by the catalog: " << name;
    }
}

TEST(AssetCatalog, TheIconIsARoundedSquareAtEverySizeAndScalable) {
    for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
        const std::string name = "icons/glowparlour-" + std::to_string(size) + ".png";
        SCOPED_TRACE(name);
        const engine::Image& icon = picture(name);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // Transparent round the rounded corners, opaque in the middle (the heart).
        EXPECT_EQ(alphaAt(icon, 0, 0), 0);
        EXPECT_EQ(alphaAt(icon, size - 1, size - 1), 0);
        EXPECT_EQ(alphaAt(icon, size / 2, size / 2), 255);
        // The heart's pink, not the tile's pale lilac, below the middle.
        const uint8_t* heart = icon.row(size * 62 / 100) + (size * 47 / 100) * 4;
        EXPECT_GT(heart[0], 180);
        EXPECT_LT(heart[1], 150);
    }
    std::ifstream svg(assetPath("icons/glowparlour.svg"));
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("viewBox=\"0 0 256 256\""), std::string::npos);
    EXPECT_NE(text.find("</svg>"), std::string::npos);
}

struct SizeCase {
    const char* name;
    int width;
    int height;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name << " " << c.width << "x" << c.height; }

class AssetPictureSize : public testing::TestWithParam<SizeCase> {};

TEST_P(AssetPictureSize, MatchesItsLayoutRectangle) {
    const engine::Image& image = picture(GetParam().name);
    EXPECT_EQ(image.width, GetParam().width);
    EXPECT_EQ(image.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    AssetLayout, AssetPictureSize,
    testing::Values(SizeCase{"ipad_L_MO_Body2.png", 699, 786}, SizeCase{"ipad_Hair.png", 482, 585},
                    SizeCase{"Spa-ipad.png", 414, 739}, SizeCase{"Makeover-ipad.png", 414, 739},
                    SizeCase{"Dressup-ipad.png", 414, 739}, SizeCase{"Title-ipad.png", 607, 161},
                    SizeCase{"BT_Arrow_1-ipad.png", 114, 116}, SizeCase{"BT_Arrow_2-ipad.png", 114, 116},
                    SizeCase{"ipad_L_MO_Eye_4.png", 260, 66}, SizeCase{"ipad_L_MO_Brow_6.png", 297, 28},
                    SizeCase{"ipad_L_MO_Lip_1_7.png", 111, 57}, SizeCase{"ipad_L_MO_Eey_Back_3.png", 297, 82},
                    SizeCase{"ipad_L_MO_Chick_5.png", 283, 178}, SizeCase{"ipad_L_MO_Tawel.png", 388, 512},
                    SizeCase{"ipad_L_MO_Mask_2.png", 288, 378}, SizeCase{"ipad_L_MO_Mask_1.png", 288, 378},
                    SizeCase{"ipad_Body.png", 490, 835}, SizeCase{"ipad_MO_Dress_12.png", 714, 749},
                    SizeCase{"ipad_S_MO_Hair_2.png", 347, 379}, SizeCase{"ipad_MO_Buti_1.png", 96, 28},
                    SizeCase{"ipad_socks_3.png", 121, 391}, SizeCase{"ipad_MO_Gogle_2.png", 108, 161},
                    SizeCase{"ipad_MO_Purse_4.png", 103, 66}, SizeCase{"ipad_MO_Neckles_5.png", 81, 97},
                    SizeCase{"ipad_Gloves_6.png", 497, 93}, SizeCase{"ipad_Flower_5.png", 145, 217},
                    SizeCase{"ipad_BG_11.jpg", 768, 1024}, SizeCase{"iphone_5_BG_11.jpg", 768, 1364},
                    SizeCase{"BG-ipad.jpg", 768, 1024}, SizeCase{"BG_Splash-i6+.jpg", 1242, 2208},
                    SizeCase{"Ipad_Menu.png", 90, 90}, SizeCase{"Ipad_Sound_Off.png", 90, 90}));

// The screens draw the tall-phone backgrounds at the window's minScale (640 / 768 on a 640 x 1136
// window) and the certificate's splash at 0.63 of it: drawn so, each must cover the whole window.
TEST(AssetPictures, TallPhoneBackgroundsFillTheWindowAtTheScaleTheScreensUse) {
    const float minScale = 640.0f / 768.0f;
    struct Case {
        std::string name;
        float scale;
    };
    std::vector<Case> cases;
    for (const std::string& name : game::kTallBackgroundFamily.names()) cases.push_back({name, minScale});
    cases.push_back({"BG_Splash-i6+.jpg", static_cast<float>(0.63 * minScale)});
    for (const Case& c : cases) {
        const engine::Image& image = picture(c.name);
        EXPECT_GE(image.width * c.scale, 640.0f) << c.name;
        EXPECT_GE(image.height * c.scale, 1136.0f) << c.name;
    }
}

// Where the face layers land, in each picture's own pixels: the body is opaque there and the hair
// and head towel leave it clear, so every make-up choice shows on the face.
TEST(AssetPictures, FaceLayersLandOnTheFaceAndHairLeavesItClear) {
    struct Point {
        double x, y;  // design space, y down
    };
    // Eyes, brows, lips, cheeks and eye shadow; then forehead and cheek pimples, which only the
    // spa shows (under the towel, never under the make-up hair and its fringe).
    const Point makeupFace[] = {{305, 481}, {463, 481}, {300, 418}, {466, 418}, {381.5, 627.5}, {293, 580}, {472, 580},
                                {311, 465}, {469, 465}};
    const Point spaOnly[] = {{383, 322}, {278, 577}, {496, 543}, {306, 386}};
    const engine::Image& body = picture("ipad_L_MO_Body2.png");
    const engine::Image& hair = picture("ipad_Hair.png");
    const engine::Image& towel = picture("ipad_L_MO_Tawel.png");
    for (const Point& p : makeupFace) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(alphaAt(body, int(p.x - 35), int(p.y - 238)), 255);
        EXPECT_EQ(alphaAt(hair, int(p.x - 114), int(p.y - 167)), 0);
        EXPECT_EQ(alphaAt(towel, int(p.x - 165), int(p.y - 144)), 0);
    }
    for (const Point& p : spaOnly) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(alphaAt(body, int(p.x - 35), int(p.y - 238)), 255);
        EXPECT_EQ(alphaAt(towel, int(p.x - 165), int(p.y - 144)), 0);
    }
    // Dress-up: the face pictures' centres at their design points (y up), and the hair styles.
    const Point dressupFace[] = {{391 - 21, 1024 - 864}, {391 + 23, 1024 - 864}, {391, 1024 - 824}, {391, 1024 - 882}};
    const engine::Image& dressBody = picture("ipad_Body.png");
    for (const Point& p : dressupFace) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(alphaAt(dressBody, int(p.x - 139), int(p.y - 94)), 255);
        for (const std::string& name : game::kDressupHairFamily.names()) {
            EXPECT_EQ(alphaAt(picture(name), int(p.x - 186), int(p.y - 68)), 0) << name;
        }
    }
}

// A picture drawn over the face or body that reaches its picture's edge shows on screen as a
// straight cut along the sprite's box (a towel cut off at the side, foam ending in a line across the
// forehead). Every such picture ends, outline and anti-aliasing included, inside a fully transparent
// frame; only whole backgrounds and the tray may fill their pictures, and the bodies, which the
// window's bottom edge cuts.
std::vector<std::string> picturesDrawnOnTheCharacter() {
    std::vector<std::string> names{"ipad_Hair.png",        "ipad_L_MO_Tawel.png",  "ipad_L_MO_Mask_1.png",
                                   "ipad_L_MO_Mask_2.png", "ipad_L_MO_Mask_5.png", "ipad_L_MO_Mask_7.png",
                                   "ipad-Dot@2x.png"};
    for (const game::AssetFamily& f :
         {game::kEyeFamily, game::kBrowFamily, game::kEyeBackFamily, game::kEyeBorderFamily, game::kCheekFamily,
          game::kLipFamily, game::kShineLipFamily, game::kStrayHairFamily, game::kDressupHairFamily, game::kDressFamily,
          game::kButiFamily, game::kGogleFamily, game::kNecklesFamily, game::kPurseFamily, game::kFlowerFamily,
          game::kGlovesFamily, game::kSocksFamily}) {
        for (const std::string& name : f.names()) names.push_back(name);
    }
    return names;
}

class PictureOnTheCharacter : public testing::TestWithParam<std::string> {};

TEST_P(PictureOnTheCharacter, EndsInTransparentPixelsInsideItsPicture) {
    // Hair keeps a wider clear frame: its soft outer strands and their outline must not reach the
    // box either.
    const engine::Image& image = picture(GetParam());
    const bool hair = GetParam() == "ipad_Hair.png" || GetParam().rfind(game::kDressupHairFamily.prefix, 0) == 0;
    const int frame = hair ? 4 : 1;
    ASSERT_GT(image.width, 2 * frame);
    ASSERT_GT(image.height, 2 * frame);
    int shown = 0, framed = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (alphaAt(image, x, y) == 0) continue;
            ++shown;
            const bool inFrame = x < frame || y < frame || x >= image.width - frame || y >= image.height - frame;
            if (inFrame) ++framed;
        }
    }
    EXPECT_GT(shown, image.width * image.height / 20) << "shows hardly anything";
    EXPECT_EQ(framed, 0) << "drawn within " << frame << " pixels of its picture's edge";
}

INSTANTIATE_TEST_SUITE_P(AssetPictures, PictureOnTheCharacter, testing::ValuesIn(picturesDrawnOnTheCharacter()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(AssetPictures, ClothingIsLightEnoughForTints) {
    std::vector<std::string> clothing;
    for (const game::AssetFamily& f : {game::kDressFamily, game::kSocksFamily, game::kGlovesFamily}) {
        for (const std::string& name : f.names()) clothing.push_back(name);
    }
    for (const std::string& name : clothing) {
        const engine::Image& image = picture(name);
        double light = 0, count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.row(y) + x * 4;
                if (p[3] < 250) continue;
                light += (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
                ++count;
            }
        }
        ASSERT_GT(count, 0) << name;
        EXPECT_GT(light / count, 0.7) << name;
    }
}

TEST(AssetPictures, EraserDotIsASoftRoundBrush) {
    const engine::Image& dot = picture("hide_dot_large.png");
    const int c = dot.width / 2;
    EXPECT_EQ(alphaAt(dot, c, c), 255);
    EXPECT_EQ(alphaAt(dot, 0, 0), 0);
    const int edge = alphaAt(dot, c + int(dot.width * 0.42), c);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 200);
}

// The tools' working parts sit where the spa looks for them in the tool's box.
TEST(AssetPictures, ToolsWorkFromTheCornersTheSpaUses) {
    // The spa mirrors the shower, so its head (where the spray spot and the spray are) is drawn at
    // the upper left of the picture and shows at the upper right.
    const engine::Image& shower = picture("shower.png");
    EXPECT_EQ(alphaAt(shower, 35, 35), 255);
    EXPECT_EQ(alphaAt(shower, shower.width - 20, 20), 0);
    // The pimple pin's tip is at the upper-left corner of its box.
    const engine::Image& pin = picture("ipad_Pimple_Pin.png");
    EXPECT_GT(alphaAt(pin, 6, 6), 0);
    EXPECT_EQ(alphaAt(pin, pin.width - 4, 4), 0);
    // The steamer's mouth runs along its top edge.
    const engine::Image& steamer = picture("ipad_Steam.png");
    EXPECT_EQ(alphaAt(steamer, steamer.width / 2, 12), 255);
    // The face-wash brush paints to the left of the finger: its bristles are at the left end.
    const engine::Image& brush = picture("ipad_Face_Wash_Brush.png");
    EXPECT_EQ(alphaAt(brush, brush.width / 8, brush.height / 2), 255);
}

TEST(AssetPictures, NumberedVariantsDiffer) {
    for (const game::AssetFamily& f : {game::kEyeFamily, game::kBrowFamily, game::kEyeBackFamily, game::kCheekFamily,
                                       game::kLipFamily, game::kShineLipFamily, game::kDressFamily,
                                       game::kDressupHairFamily, game::kBackgroundFamily}) {
        const std::vector<std::string> names = f.names();
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                EXPECT_NE(picture(names[i]).pixels, picture(names[j]).pixels) << names[i] << " and " << names[j];
            }
        }
    }
}

}  // namespace
