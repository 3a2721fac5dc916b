// The wardrobe of the dress-up screen as one table of rows: per category 1..9 its icon, the
// family of pictures its layer steps through, the layer's design rect and z-order, the screen's
// layer field and the icon's page and slot in the tray. Also the rules of a tap: the position
// after it, and the picture number and tint a position stands for.
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "game/common/asset_family.h"
#include "game/dressup/dressup.h"
#include "game/dressup/dressup_pictures.h"

namespace game {

inline constexpr int kWardrobeCategoryCount = 9;
/// Each category's pictures come untinted, then red, green and blue.
inline constexpr int kWardrobeTintCycles = 4;
/// Pages 0..2 hold three icons each; page 3 holds the backgrounds and the finish button.
inline constexpr int kWardrobeIconPages = 3;
inline constexpr int kLastWardrobePage = 3;

struct WardrobeCategory {
    /// 1..9: the order in which a tap tests the icons, and the slot in the tables and the dump.
    int category = 0;
    const char* iconPicture = nullptr;
    /// The layer's pictures, prefix + n + ".png"; its count is the category's itemCount.
    AssetFamily family;
    /// The screen's field that keeps the layer.
    engine::Sprite* Dressup::*layer = nullptr;
    /// Where the layer's picture 1 lines up with the body (x, y from the top-left, y down).
    engine::Rect designRect;
    int zOrder = 0;
    /// Page of the tray (0..2) and slot on it (0..2).
    int page = 0;
    int slot = 0;
};

inline constexpr WardrobeCategory kWardrobeCategories[] = {
    {1, dressup::kButiIconPicture, kButiFamily, &Dressup::buti, {342, 170, 96, 28}, 1, 0, 0},
    {2, dressup::kHairIconPicture, kDressupHairFamily, &Dressup::hair, {186, 68, 347, 379}, 0, 0, 1},
    {3, dressup::kDressIconPicture, kDressFamily, &Dressup::dress, {35, 234, 714, 749}, 0, 0, 2},
    {4, dressup::kGogleIconPicture, kGogleFamily, &Dressup::gogle, {324, 783, 108, 161}, 0, 1, 0},
    {5, dressup::kNecklesIconPicture, kNecklesFamily, &Dressup::neckles, {351, 227, 81, 97}, 0, 1, 1},
    {6, dressup::kPurseIconPicture, kPurseFamily, &Dressup::purse, {339, 53, 103, 66}, 0, 1, 2},
    {7, dressup::kFlowerIconPicture, kFlowerFamily, &Dressup::flower, {101, 204, 145, 217}, 0, 2, 0},
    {8, dressup::kGlovesIconPicture, kGlovesFamily, &Dressup::gloves, {136, 331, 497, 93}, 0, 2, 1},
    {9, dressup::kSocksIconPicture, kSocksFamily, &Dressup::socks, {320, 544, 121, 391}, 0, 2, 2},
};

/// The order the clothing layers are added in (back to front among equal z-orders), by category:
/// Buti, hair, socks, Gogle, dress, Purse, Neckles, gloves, flower.
inline constexpr int kClothingAddOrder[] = {1, 2, 9, 4, 3, 6, 5, 8, 7};

/// The row of a category, or null out of 1..9.
const WardrobeCategory* wardrobeCategory(int category);

/// The position after one tap: current + 1, back to itemWrap past itemMax.
int nextWardrobePosition(int current, int itemMax, int itemWrap);

/// What a position p of 1..4 x count shows: picture n (1..count) with the tint of cycle r.
struct WardrobeLook {
    int picture = 0;
    engine::Color3B tint;
};
WardrobeLook wardrobeLook(int p, int count);

}  // namespace game
