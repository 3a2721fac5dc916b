// The face of Dressup, made from the look state the make-up screen handed over: eye and brow
// always (picture 1 when never chosen), eye back, eye border and cheek only when chosen, and one lip
// layer showing the lipstick, or else the shine lipstick, or nothing.
#include <string>

#include "engine/scene/sprite.h"
#include "game/common/asset_family.h"
#include "game/common/game_state.h"
#include "game/dressup/dressup.h"

namespace game {
namespace {

/// A value that was never chosen shows the family's first picture.
std::string pictureOrFirst(const AssetFamily& family, int32_t value) {
    return family.name(value != 0 ? value : family.first);
}

/// A value of 0 leaves the layer out.
std::string pictureIfChosen(const AssetFamily& family, int32_t value) {
    return value != 0 ? family.name(value) : std::string();
}

/// The lipstick wins over the shine lipstick; both paint the same layer.
std::string lipPicture() {
    if (LipIndex != 0) return kLipFamily.name(LipIndex);
    return pictureIfChosen(kShineLipFamily, SineLipIndex);
}

struct FaceLayer {
    engine::Sprite* Dressup::*layer;
    /// The picture the look state names; empty for no layer.
    std::string (*picture)();
    /// Design point of the layer's centre.
    engine::Vec2 point;
    /// Factor of the character's scale, applied in double precision.
    double scale;
};

// In drawing order: eye back, eye border, cheek, eye, brow, lip.
const FaceLayer kFaceLayers[] = {
    {&Dressup::eyeBackLayer, [] { return pictureIfChosen(kEyeBackFamily, EyeBackIndex); }, {391.0f, 870.0f}, 0.28},
    {&Dressup::eyeBorderLayer, [] { return pictureIfChosen(kEyeBorderFamily, EyeBorderIndex); }, {391.0f, 864.5f}, 0.28},
    {&Dressup::cheekLayer, [] { return pictureIfChosen(kCheekFamily, ChickIndex); }, {391.0f, 835.0f}, 0.33},
    {&Dressup::eyeLayer, [] { return pictureOrFirst(kEyeFamily, EyeIndex); }, {391.0f, 864.0f}, 0.28},
    {&Dressup::browLayer, [] { return pictureOrFirst(kBrowFamily, EyeBrowIndex); }, {391.0f, 882.0f}, 0.28},
    {&Dressup::lipLayer, lipPicture, {391.0f, 824.0f}, 0.28},
};

}  // namespace

void Dressup::addFaceLayers() {
    for (const FaceLayer& row : kFaceLayers) {
        const std::string picture = row.picture();
        if (picture.empty()) continue;
        auto sprite = engine::Sprite::create(picture);
        sprite->setPosition(GetPositionMin(row.point));
        // The face pictures are drawn at make-up size; the factor is applied in double and narrowed.
        sprite->setScale(static_cast<float>(row.scale * static_cast<double>(characterScale)));
        this->*row.layer = sprite.get();
        addChild(sprite);
    }
}

}  // namespace game
