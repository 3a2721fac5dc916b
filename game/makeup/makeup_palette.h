// The make-up kinds of the make-up screen: each box's picture, face-layer picture prefix, cycle
// bounds, window position and page, and the two rules every box tap follows.
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "game/app/asset_catalog.h"

namespace game {

/// Kinds are numbered 1..7; kind 4 (eye border) has no box.
inline constexpr int kMakeupKindCount = 7;
inline constexpr int kEyeBorderKind = 4;

struct MakeupKind {
    int kind = 0;
    const char* boxPicture = nullptr;
    /// Prefix of the face pictures: prefix + n + ".png".
    const char* picturePrefix = nullptr;
    int itemMax = 0;
    /// Where the cycle restarts after itemMax: 1 (always a picture) or 0 (switched off).
    int itemWrap = 0;
    int itemCount = 0;
    /// Window position of the box before scaling by minScale.
    engine::Vec2 boxPoint;
    /// Page of boxes (0 or 1) the box belongs to.
    int page = 0;
};

/// The six boxes in palette order: eye, eyebrow, eye back colour, cheek blush, lipstick, shine lipstick.
/// The face pictures' prefixes and counts are the asset list's families, so they are written once.
inline constexpr MakeupKind kMakeupBoxes[] = {
    {1, "ipad_Lance_On.png", kEyeFamily.prefix, 6, 1, kEyeFamily.count(), {150.0f, 120.0f}, 0},
    {2, "ipad_Eye_Brow_Box_1.png", kBrowFamily.prefix, 6, 1, kBrowFamily.count(), {400.0f, 100.0f}, 0},
    {3, "ipad_Makeup_Box.png", kEyeBackFamily.prefix, 6, 0, kEyeBackFamily.count(), {650.0f, 120.0f}, 0},
    {5, "ipad_Makeup_Box_off_1.png", kCheekFamily.prefix, 6, 0, kCheekFamily.count(), {130.0f, 120.0f}, 1},
    {6, "ipad_Eye_Box_1.png", kLipFamily.prefix, 7, 1, kLipFamily.count(), {360.0f, 120.0f}, 1},
    {7, "ipad_Eye_Box_Shine_1.png", kShineLipFamily.prefix, 7, 1, kShineLipFamily.count(), {610.0f, 120.0f}, 1},
};

/// The box entry of a kind, or null for kind 4 and kinds out of range.
const MakeupKind* makeupKind(int kind);

/// The choice after one tap: current + 1, back to itemWrap past itemMax.
int nextMakeupChoice(int current, int itemMax, int itemWrap);

/// "%s%d.png" of the prefix and n = choice modulo count, where 0 stands for count.
std::string makeupPictureName(const char* prefix, int choice, int count);

}  // namespace game
