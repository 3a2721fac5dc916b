// Every picture the make-up screen shows, written once: the screen and its box table use these
// names, and the asset list takes its make-up group from kPictures and kFamilies. Plain data, so the
// asset generator can include it.
#pragma once

#include "game/common/asset_family.h"

namespace game::makeup {

inline constexpr const char* kBackgroundPicture = "ipad_BG_8.jpg";
inline constexpr const char* kTallPhoneBackgroundPicture = "iphone_5_BG_1.jpg";
inline constexpr const char* kBodyPicture = "ipad_L_MO_Body2.png";
inline constexpr const char* kHairPicture = "ipad_Hair.png";
inline constexpr const char* kBottomSliderPicture = "Ipad_Bottem_Slider.png";

// The boxes, in palette order.
inline constexpr const char* kEyeBoxPicture = "ipad_Lance_On.png";
inline constexpr const char* kEyeBrowBoxPicture = "ipad_Eye_Brow_Box_1.png";
inline constexpr const char* kEyeBackBoxPicture = "ipad_Makeup_Box.png";
inline constexpr const char* kCheekBoxPicture = "ipad_Makeup_Box_off_1.png";
inline constexpr const char* kLipsticBoxPicture = "ipad_Eye_Box_1.png";
inline constexpr const char* kShineLipBoxPicture = "ipad_Eye_Box_Shine_1.png";

inline constexpr const char* kPictures[] = {
    kBackgroundPicture, kTallPhoneBackgroundPicture, kBodyPicture,       kHairPicture,
    kBottomSliderPicture, kEyeBoxPicture,            kEyeBrowBoxPicture, kEyeBackBoxPicture,
    kCheekBoxPicture,   kLipsticBoxPicture,          kShineLipBoxPicture};

/// The face pictures the boxes step through; each face layer starts on picture 1 of its family.
inline constexpr AssetFamily kFamilies[] = {kEyeFamily,   kBrowFamily, kEyeBackFamily,
                                            kCheekFamily, kLipFamily,  kShineLipFamily};

}  // namespace game::makeup
