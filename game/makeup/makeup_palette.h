// The make-up boxes of the make-up screen as one table of rows: each box's picture, the family of
// face pictures it steps through, its cycle bounds, the face layer it paints, the box field and
// handler it is bound to, its window position and page, and the kind (its slot in the tables and
// the dump). Also the two rules every box tap follows.
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "game/common/asset_family.h"
#include "game/makeup/makeover.h"
#include "game/makeup/makeup_pictures.h"

namespace game {

/// Kinds are numbered 1..7; kind 4 (eye border) has no box.
inline constexpr int kMakeupKindCount = 7;
inline constexpr int kEyeBorderKind = 4;

struct MakeupBox {
    /// The kind: the box's slot in itemIndex / itemMax / itemWrap / itemCount and in the dump.
    int kind = 0;
    const char* boxPicture = nullptr;
    /// The face pictures: family prefix + n + ".png"; its count is the kind's itemCount.
    AssetFamily family;
    int itemMax = 0;
    /// Where the cycle restarts after itemMax: 1 (always a picture) or 0 (switched off).
    int itemWrap = 0;
    /// The face layer the kind paints.
    engine::Sprite* Makeover::*layer = nullptr;
    /// The screen's field that keeps the box.
    engine::ImageMenuItem* Makeover::*box = nullptr;
    void (Makeover::*handler)(engine::Node*) = nullptr;
    /// Window position of the box before scaling by minScale.
    engine::Vec2 boxPoint;
    /// Page of boxes (0 or 1) the box belongs to.
    int page = 0;
};

/// The six boxes in palette order: eye, eyebrow, eye back colour, cheek blush, lipstick, shine
/// lipstick. The two lip kinds paint the same layer.
inline constexpr MakeupBox kMakeupBoxes[] = {
    {1, makeup::kEyeBoxPicture, kEyeFamily, 6, 1, &Makeover::eyeLayer, &Makeover::eyeBox, &Makeover::eye_scroll,
     {150.0f, 120.0f}, 0},
    {2, makeup::kEyeBrowBoxPicture, kBrowFamily, 6, 1, &Makeover::browLayer, &Makeover::eyeBrowBox,
     &Makeover::eyeBrow_scroll, {400.0f, 100.0f}, 0},
    {3, makeup::kEyeBackBoxPicture, kEyeBackFamily, 6, 0, &Makeover::eyeBackLayer, &Makeover::eyeBackBox,
     &Makeover::eyeBack_scroll, {650.0f, 120.0f}, 0},
    {5, makeup::kCheekBoxPicture, kCheekFamily, 6, 0, &Makeover::cheekLayer, &Makeover::cheekBox,
     &Makeover::eyeLiner_scroll, {130.0f, 120.0f}, 1},
    {6, makeup::kLipsticBoxPicture, kLipFamily, 7, 1, &Makeover::lipLayer, &Makeover::lipsticBox,
     &Makeover::lipStic_scroll, {360.0f, 120.0f}, 1},
    {7, makeup::kShineLipBoxPicture, kShineLipFamily, 7, 1, &Makeover::lipLayer, &Makeover::shineLipBox,
     &Makeover::lipSticJari_scroll, {610.0f, 120.0f}, 1},
};

/// The row of a kind, or null for kind 4 and kinds out of range.
const MakeupBox* makeupBox(int kind);

/// The choice after one tap: current + 1, back to itemWrap past itemMax.
int nextMakeupChoice(int current, int itemMax, int itemWrap);

/// "%s%d.png" of the prefix and n = choice modulo count, where 0 stands for count.
std::string makeupPictureName(const char* prefix, int choice, int count);

}  // namespace game
