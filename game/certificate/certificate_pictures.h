// Every picture the certificate screen and the snapshot captures show, written once: the screen
// and the captures use these names, and the asset list takes its certificate group from kPictures.
// Plain data, so the asset generator can include it.
#pragma once

#include "game/common/snapshot_pictures.h"

namespace game::certificate {

inline constexpr const char* kBackgroundPicture = "BG-ipad.jpg";
/// The background of an exactly 640 x 1136 window.
inline constexpr const char* kTallPhoneBackgroundPicture = "BG_Splash-i6+.jpg";
inline constexpr const char* kFramePicture = "BG_Frame_2_PG_4-ipad.jpg";
/// The photo's own picture, shown until (or instead of) the snapshot.
inline constexpr const char* kPhotoPicture = "BG_Frame_1_PG_4-ipad.jpg";

inline constexpr const char* kHomeButtonPicture = "BT_Home_PG_4-ipad.png";
inline constexpr const char* kMoreButtonPicture = "BT_Free_Game_PG_4-ipad.png";
inline constexpr const char* kFacebookButtonPicture = "BT_Fb_PG_4-ipad.png";
inline constexpr const char* kTwitterButtonPicture = "BT_Twitter_PG_4-ipad.png";
inline constexpr const char* kEmailButtonPicture = "BT_Email_PG_4-ipad.png";
inline constexpr const char* kPhotoButtonPicture = "BT_Camera_PG_4-ipad.png";

inline constexpr const char* kPictures[] = {
    kBackgroundPicture,     kTallPhoneBackgroundPicture, kFramePicture,         kPhotoPicture,
    kHomeButtonPicture,     kMoreButtonPicture,          kFacebookButtonPicture, kTwitterButtonPicture,
    kEmailButtonPicture,    kPhotoButtonPicture,         kSnapshotTitlePicture};

}  // namespace game::certificate
