// Every picture the title screen shows, written once: the screen uses these names and the asset
// list takes its title group from kPictures. Plain data, so the asset generator can include it.
#pragma once

namespace game::title {

inline constexpr const char* kBackgroundPicture = "BG-ipad.jpg";
inline constexpr const char* kTitlePicture = "Title-ipad.png";
inline constexpr const char* kSpaCardPicture = "Spa-ipad.png";
inline constexpr const char* kMakeoverCardPicture = "Makeover-ipad.png";
inline constexpr const char* kDressupCardPicture = "Dressup-ipad.png";
inline constexpr const char* kNextArrowPicture = "BT_Arrow_1-ipad.png";
inline constexpr const char* kPrevArrowPicture = "BT_Arrow_2-ipad.png";

inline constexpr const char* kPictures[] = {kBackgroundPicture,   kTitlePicture,     kSpaCardPicture,
                                            kMakeoverCardPicture, kDressupCardPicture, kNextArrowPicture,
                                            kPrevArrowPicture};

}  // namespace game::title
