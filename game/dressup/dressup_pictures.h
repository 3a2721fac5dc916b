// Every picture the dress-up screen shows, written once: the screen and its wardrobe table use
// these names, and the asset list takes its dress-up group from kPictures and kFamilies. Plain
// data, so the asset generator can include it.
#pragma once

#include "game/common/asset_family.h"

namespace game::dressup {

inline constexpr const char* kBackgroundPicture = "ipad_BG_1.jpg";
inline constexpr const char* kTallPhoneBackgroundPicture = "iphone_5_BG_1.jpg";
inline constexpr const char* kBackgroundButtonPicture = "Ipad_BG.png";
inline constexpr const char* kTitlePicture = "Title-ipad.png";
inline constexpr const char* kBodyPicture = "ipad_Body.png";
inline constexpr const char* kBottomSliderPicture = "Ipad_Bottem_Slider.png";

// The category icons, in category order 1 to 9.
inline constexpr const char* kButiIconPicture = "ipad_Buti.png";
inline constexpr const char* kHairIconPicture = "ipad_Comb.png";
inline constexpr const char* kDressIconPicture = "ipad_Dress.png";
inline constexpr const char* kGogleIconPicture = "ipad_Gogles.png";
inline constexpr const char* kNecklesIconPicture = "ipad_Neckles.png";
inline constexpr const char* kPurseIconPicture = "ipad_Crown.png";
inline constexpr const char* kFlowerIconPicture = "ipad_Flower.png";
inline constexpr const char* kGlovesIconPicture = "ipad_Gloves.png";
inline constexpr const char* kSocksIconPicture = "ipad_Socks.png";

inline constexpr const char* kPictures[] = {
    kBackgroundPicture, kTallPhoneBackgroundPicture, kBackgroundButtonPicture, kTitlePicture,
    kBodyPicture,       kBottomSliderPicture,        kButiIconPicture,         kHairIconPicture,
    kDressIconPicture,  kGogleIconPicture,           kNecklesIconPicture,      kPurseIconPicture,
    kFlowerIconPicture, kGlovesIconPicture,          kSocksIconPicture};

/// The face pictures the look state names, the wardrobe pictures of the nine categories and the
/// eleven backgrounds of each device family.
inline constexpr AssetFamily kFamilies[] = {
    kEyeBackFamily, kEyeBorderFamily, kCheekFamily,  kEyeFamily,         kBrowFamily,
    kLipFamily,     kShineLipFamily,  kButiFamily,   kDressupHairFamily, kDressFamily,
    kGogleFamily,   kNecklesFamily,   kPurseFamily,  kFlowerFamily,      kGlovesFamily,
    kSocksFamily,   kBackgroundFamily, kTallBackgroundFamily};

/// The tall-phone GetPositionMin spreads design points by 1.5 x minScale (in double precision), and
/// the character's pictures are drawn at that scale too.
inline constexpr double kTallPhoneCharacterStretch = 1.5;

}  // namespace game::dressup
