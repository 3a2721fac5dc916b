// The wardrobe of Dressup: the clothing layers on their first picture, the tray of category icons,
// the cycle each icon tap steps its layer through (pictures, then red, green and blue tints, then
// hidden) and the picture and tint of a position. Leans on the category table of wardrobe.h.
#include "game/dressup/wardrobe.h"

#include "engine/scene/sprite.h"
#include "game/common/game_state.h"

namespace game {
namespace {

/// Cycle r's tint; the node colour multiplies the picture, so white leaves it as drawn.
constexpr engine::Color3B kCycleTints[kWardrobeTintCycles] = {
    {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

/// Icon centres in window units before scaling by minScale: x by slot, one row.
constexpr float kIconFirstX = 150.0f;
constexpr float kIconStepX = 250.0f;
constexpr float kIconY = 110.0f;

constexpr engine::Vec2 kBottomSliderPoint{384.0f, 65.0f};
constexpr engine::Vec2 kTallPhoneBottomSliderPoint{384.0f, 55.0f};

}  // namespace

const WardrobeCategory* wardrobeCategory(int category) {
    for (const WardrobeCategory& row : kWardrobeCategories) {
        if (row.category == category) return &row;
    }
    return nullptr;
}

int nextWardrobePosition(int current, int itemMax, int itemWrap) {
    const int next = current + 1;
    return next > itemMax ? itemWrap : next;
}

WardrobeLook wardrobeLook(int p, int count) {
    if (count <= 0 || p <= 0) return {};
    const int cycle = (p - 1) / count;
    // Positions stop at 4 x count; anything past that keeps the last tint rather than reading
    // beyond the table.
    return {(p - 1) % count + 1, kCycleTints[cycle < kWardrobeTintCycles ? cycle : kWardrobeTintCycles - 1]};
}

engine::Sprite* Dressup::layer(int category) const {
    const WardrobeCategory* row = wardrobeCategory(category);
    return row ? this->*row->layer : nullptr;
}

engine::Sprite* Dressup::icon(int category) const {
    return category >= 1 && category <= kWardrobeCategoryCount ? categoryIcons[category] : nullptr;
}

void Dressup::addClothing() {
    for (int category : kClothingAddOrder) {
        const WardrobeCategory& row = *wardrobeCategory(category);
        auto sprite = engine::Sprite::create(row.family.name(row.family.first));
        sprite->setPosition(GetPositionMin(getPointFromRect(row.designRect)));
        sprite->setScale(characterScale);
        this->*row.layer = sprite.get();
        // The Buti layer's z-order 1 puts the earrings above the hair and dress added after it.
        addChild(sprite, row.zOrder);
    }
}

void Dressup::addTray() {
    auto slider = engine::Sprite::create(dressup::kBottomSliderPicture);
    slider->setPosition(
        GetPosition(deviceCheck == kTallPhoneProfile ? kTallPhoneBottomSliderPoint : kBottomSliderPoint));
    slider->setScale(minScale);
    bottomSlider = slider.get();
    addChild(slider);

    for (const WardrobeCategory& row : kWardrobeCategories) {
        auto sprite = engine::Sprite::create(row.iconPicture);
        sprite->setScale(minScale);
        // Window units scaled by minScale alone, not through the design mapping.
        sprite->setPosition(minScale * (kIconFirstX + kIconStepX * static_cast<float>(row.slot)), minScale * kIconY);
        sprite->setVisible(row.page == 0);
        categoryIcons[row.category] = sprite.get();
        addChild(sprite);
    }
}

void Dressup::fillWardrobeTables() {
    for (const WardrobeCategory& row : kWardrobeCategories) {
        itemCount[row.category] = row.family.count();
        itemMax[row.category] = kWardrobeTintCycles * row.family.count();
        itemWrap[row.category] = 0;
    }
}

void Dressup::tapCategory(int category) {
    itemIndex[category] = nextWardrobePosition(itemIndex[category], itemMax[category], itemWrap[category]);
    engine::Sprite* clothing = layer(category);
    if (itemIndex[category] == 0) {
        clothing->setVisible(false);
    } else {
        clothing->setVisible(true);
        setImage(clothing, itemIndex[category], category, itemCount[category]);
    }
}

void Dressup::setImage(engine::Sprite* clothing, int p, int category, int count) {
    const WardrobeCategory* row = wardrobeCategory(category);
    if (!clothing || !row) return;
    const WardrobeLook look = wardrobeLook(p, count);
    if (look.picture == 0) return;
    clothing->setPicture(row->family.name(look.picture));
    clothing->setColor(look.tint);
}

}  // namespace game
