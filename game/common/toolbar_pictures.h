// Every picture of the play scenes' drawer toolbar, written once: the toolbar uses these names and
// the asset list takes its toolbar group from kPictures. Plain data, so the asset generator can
// include it.
#pragma once

namespace game::toolbar {

inline constexpr const char* kMenuPicture = "Ipad_Menu.png";
inline constexpr const char* kMenuOffPicture = "Ipad_Menu_Off.png";
inline constexpr const char* kHomePicture = "Ipad_Home.png";
inline constexpr const char* kResetPicture = "Ipad_Reset.png";
inline constexpr const char* kCameraPicture = "Ipad_Camera.png";
inline constexpr const char* kSoundOnPicture = "Ipad_Sound_On.png";
inline constexpr const char* kSoundOffPicture = "Ipad_Sound_Off.png";
inline constexpr const char* kNextPicture = "Ipad_Arrow_1.png";
inline constexpr const char* kPreviousPicture = "Ipad_Arrow_2.png";
inline constexpr const char* kFinishPicture = "BT_Camera_PG_4-ipad.png";

inline constexpr const char* kPictures[] = {kMenuPicture,     kMenuOffPicture,  kHomePicture,  kResetPicture,
                                            kCameraPicture,   kSoundOnPicture,  kSoundOffPicture,
                                            kNextPicture,     kPreviousPicture, kFinishPicture};

}  // namespace game::toolbar
