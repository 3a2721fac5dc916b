// Numbered picture families (prefix + number + extension over a range) and the families more than
// one screen draws from, so each screen names a family once and the asset list can expand it.
// Plain data only, so the asset generator can include it.
#pragma once

#include <string>
#include <vector>

namespace game {

/// A numbered picture family: the names prefix + n + extension for n = first .. last, the shape
/// "%s%d.png" gives them.
struct AssetFamily {
    const char* prefix = "";
    const char* extension = ".png";
    int first = 1;
    int last = 0;

    /// prefix + n + extension ("ipad_L_MO_Eye_" and 3 give "ipad_L_MO_Eye_3.png").
    std::string name(int n) const;
    /// Every name of the family in number order.
    std::vector<std::string> names() const;
    constexpr int count() const { return last - first + 1; }
};

// Make-up face pictures (make-up scene, and the dress-up face at a small scale).
inline constexpr AssetFamily kEyeFamily{"ipad_L_MO_Eye_", ".png", 1, 6};
inline constexpr AssetFamily kBrowFamily{"ipad_L_MO_Brow_", ".png", 1, 6};
inline constexpr AssetFamily kEyeBackFamily{"ipad_L_MO_Eey_Back_", ".png", 1, 6};
/// Eye border (liner): no make-up box stores a value for it, but the dress-up scene names the
/// family, so a picture exists for every value a box-style choice of six could give.
inline constexpr AssetFamily kEyeBorderFamily{"ipad_L_MO_Eey_Brow_Type_1_", ".png", 1, 6};
inline constexpr AssetFamily kCheekFamily{"ipad_L_MO_Chick_", ".png", 1, 6};
inline constexpr AssetFamily kLipFamily{"ipad_L_MO_Lip_", ".png", 1, 7};
inline constexpr AssetFamily kShineLipFamily{"ipad_L_MO_Lip_1_", ".png", 1, 7};

// Spa stray eyebrow hairs.
inline constexpr AssetFamily kStrayHairFamily{"ipad_L_MO_Ex_Brow_", ".png", 1, 13};

// Dress-up wardrobe, by category 1 to 9.
inline constexpr AssetFamily kButiFamily{"ipad_MO_Buti_", ".png", 1, 6};
inline constexpr AssetFamily kDressupHairFamily{"ipad_S_MO_Hair_", ".png", 1, 6};
inline constexpr AssetFamily kDressFamily{"ipad_MO_Dress_", ".png", 1, 12};
inline constexpr AssetFamily kGogleFamily{"ipad_MO_Gogle_", ".png", 1, 6};
inline constexpr AssetFamily kNecklesFamily{"ipad_MO_Neckles_", ".png", 1, 6};
inline constexpr AssetFamily kPurseFamily{"ipad_MO_Purse_", ".png", 1, 6};
inline constexpr AssetFamily kFlowerFamily{"ipad_Flower_", ".png", 1, 5};
inline constexpr AssetFamily kGlovesFamily{"ipad_Gloves_", ".png", 1, 6};
inline constexpr AssetFamily kSocksFamily{"ipad_socks_", ".png", 1, 6};

// Whole-screen backgrounds: the tablet family and the tall-phone family.
inline constexpr AssetFamily kBackgroundFamily{"ipad_BG_", ".jpg", 1, 11};
inline constexpr AssetFamily kTallBackgroundFamily{"iphone_5_BG_", ".jpg", 1, 11};

// Particle pictures named inside the two particle descriptions.
inline constexpr const char* kSteamParticlePicture = "steam_puff.png";
inline constexpr const char* kSprayParticlePicture = "spray_drop.png";

}  // namespace game
