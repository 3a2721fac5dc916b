// The make-up boxes of Makeover: the palette menu, the choice cycle of each tap and the face
// picture of a choice. Leans on the box table of makeup_palette.h.
#include "game/makeup/makeup_palette.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/common/screen.h"
#include "game/makeup/makeover.h"

namespace game {
namespace {

/// Shares the top z-order with the toolbar menu; added after it, so it is drawn above it.
constexpr int kPaletteZOrder = INT_MAX;

}  // namespace

const MakeupBox* makeupBox(int kind) {
    for (const MakeupBox& row : kMakeupBoxes) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

int nextMakeupChoice(int current, int itemMax, int itemWrap) {
    const int next = current + 1;
    return next > itemMax ? itemWrap : next;
}

std::string makeupPictureName(const char* prefix, int choice, int count) {
    int n = count > 0 ? choice % count : choice;
    if (n == 0) n = count;
    char name[128];
    std::snprintf(name, sizeof name, "%s%d.png", prefix, n);
    return name;
}

void Makeover::fillMakeupTables() {
    for (const MakeupBox& row : kMakeupBoxes) {
        itemMax[row.kind] = row.itemMax;
        itemWrap[row.kind] = row.itemWrap;
        itemCount[row.kind] = row.family.count();
    }
}

void Makeover::addToolMenu() {
    std::vector<std::shared_ptr<engine::ImageMenuItem>> boxes;
    for (const MakeupBox& row : kMakeupBoxes) {
        auto item = makeMenuItem(*this, row.boxPicture, row.handler);
        this->*row.box = item.get();
        boxes.push_back(item);
    }
    auto menu = engine::Menu::create(boxes);
    paletteMenu = menu.get();
    paletteMenu->setPosition(0.0f, 0.0f);
    addChild(menu, kPaletteZOrder);

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const MakeupBox& row = kMakeupBoxes[i];
        boxes[i]->setScale(minScale);
        boxes[i]->setVisible(row.page == 0);
        // Window positions scaled by minScale alone, not through the design mapping.
        boxes[i]->setPosition(row.boxPoint.x * minScale, row.boxPoint.y * minScale);
    }
}

engine::Sprite* Makeover::faceLayer(int kind) const {
    const MakeupBox* row = makeupBox(kind);
    return row ? this->*row->layer : nullptr;
}

engine::ImageMenuItem* Makeover::box(int kind) const {
    const MakeupBox* row = makeupBox(kind);
    return row ? this->*row->box : nullptr;
}

void Makeover::tapBox(int kind) {
    // The two lip kinds paint the same layer: choosing one clears the other.
    if (kind == 6) itemIndex[7] = 0;
    if (kind == 7) itemIndex[6] = 0;
    itemIndex[kind] = nextMakeupChoice(itemIndex[kind], itemMax[kind], itemWrap[kind]);
    engine::Sprite* layer = faceLayer(kind);
    if (itemIndex[kind] == 0) {
        layer->setVisible(false);
    } else {
        layer->setVisible(true);
        setImage(layer, itemIndex[kind], kind, itemCount[kind]);
    }
}

void Makeover::setImage(engine::Sprite* layer, int choice, int kind, int count) {
    const MakeupBox* row = makeupBox(kind);
    if (!layer || !row) return;
    layer->setPicture(makeupPictureName(row->family.prefix, choice, count));
}

void Makeover::eye_scroll(engine::Node*) { tapBox(1); }
void Makeover::eyeBrow_scroll(engine::Node*) { tapBox(2); }
void Makeover::eyeBack_scroll(engine::Node*) { tapBox(3); }
void Makeover::eyeLiner_scroll(engine::Node*) { tapBox(5); }
void Makeover::lipStic_scroll(engine::Node*) { tapBox(6); }
void Makeover::lipSticJari_scroll(engine::Node*) { tapBox(7); }

}  // namespace game
