// Every picture, particle description and sound the spa screen uses, written once: the screen uses
// these names, and the asset list takes its spa group from kPictures, kFamilies and kSounds. Plain
// data, so the asset generator can include it.
#pragma once

#include "game/common/asset_family.h"

namespace game::spa {

// Backgrounds: the tall-phone window has its own.
inline constexpr const char* kBackgroundPicture = "ipad_BG_7.jpg";
inline constexpr const char* kTallPhoneBackgroundPicture = "iphone_5_BG_1.jpg";

// The face.
inline constexpr const char* kBodyPicture = "ipad_L_MO_Body2.png";
inline constexpr const char* kEyesPicture = "ipad_L_MO_Eye_1.png";
inline constexpr const char* kBrowsPicture = "ipad_L_MO_Brow_1.png";
inline constexpr const char* kLipsPicture = "ipad_L_MO_Lip_1.png";
inline constexpr const char* kHeadTowelPicture = "ipad_L_MO_Tawel.png";
inline constexpr const char* kEyePadPicture = "ipad_L_MO_Mask_7.png";
inline constexpr const char* kShampooLayerPicture = "ipad_L_MO_Mask_2.png";
inline constexpr const char* kFaceWashLayerPicture = "ipad_L_MO_Mask_1.png";
inline constexpr const char* kPimplePicture = "ipad_L_MO_Mask_5.png";
inline constexpr const char* kSteamedPimplePicture = "ipad-Dot@2x.png";

// The tray, the painting stamp.
inline constexpr const char* kTrayBackdropPicture = "Ipad_Bottem_Slider.png";
inline constexpr const char* kEraserPicture = "hide_dot_large.png";

// The nine tools, and the towel unfolded while it is in hand.
inline constexpr const char* kTweezersPicture = "ipad_Chipiyo_1.png";
inline constexpr const char* kPimplePinPicture = "ipad_Pimple_Pin.png";
inline constexpr const char* kSteamerPicture = "ipad_Steam.png";
inline constexpr const char* kFaceWashBottlePicture = "ipad_Face_Wash.png";
inline constexpr const char* kFaceWashBrushPicture = "ipad_Face_Wash_Brush.png";
inline constexpr const char* kShampooBottlePicture = "ipad_Shampoo_on.png";
inline constexpr const char* kBubbleToolPicture = "ipad_Bubble.png";
inline constexpr const char* kShowerPicture = "shower.png";
inline constexpr const char* kTowelPicture = "Tawel_2-ipad.png";
inline constexpr const char* kTowelInHandPicture = "Tawel_1-ipad.png";

// Effects.
inline constexpr const char* kWaterDropPicture = "Water_drop.png";
inline constexpr const char* kStarPicture = "SP_Star_Big.png";
inline constexpr const char* kSteamParticles = "smoke.plist";
inline constexpr const char* kSprayParticles = "Shawer .plist";

// Sounds of the tools in hand (each loops until every effect is stopped).
inline constexpr const char* kHairDryerSound = "HairDryer.mp3";
inline constexpr const char* kMaskSound = "Mask.mp3";
inline constexpr const char* kWaterSound = "Water_1.mp3";

inline constexpr const char* kPictures[] = {
    kBackgroundPicture,    kTallPhoneBackgroundPicture, kBodyPicture,           kEyesPicture,
    kBrowsPicture,         kLipsPicture,                kHeadTowelPicture,      kEyePadPicture,
    kShampooLayerPicture,  kFaceWashLayerPicture,       kPimplePicture,         kSteamedPimplePicture,
    kTrayBackdropPicture,  kEraserPicture,              kTweezersPicture,       kPimplePinPicture,
    kSteamerPicture,       kFaceWashBottlePicture,      kFaceWashBrushPicture,  kShampooBottlePicture,
    kBubbleToolPicture,    kShowerPicture,              kTowelPicture,          kTowelInHandPicture,
    kWaterDropPicture,     kStarPicture,                kSteamParticles,        kSprayParticles,
    kSteamParticlePicture, kSprayParticlePicture};

inline constexpr const char* kSounds[] = {kHairDryerSound, kMaskSound, kWaterSound};

/// The stray eyebrow hairs the tweezers pluck.
inline constexpr AssetFamily kFamilies[] = {kStrayHairFamily};

}  // namespace game::spa
