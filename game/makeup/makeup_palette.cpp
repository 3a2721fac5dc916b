// The make-up boxes of Makeover: the palette menu, the choice cycle of each tap and the face
// picture of a choice. Leans on the kind table of makeup_palette.h.
#include "game/makeup/makeup_palette.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/makeup/makeover.h"

namespace game {
namespace {

/// Shares the top z-order with the toolbar menu; added after it, so it is drawn above it.
constexpr int kPaletteZOrder = INT_MAX;

}  // namespace

const MakeupKind* makeupKind(int kind) {
    for (const MakeupKind& k : kMakeupBoxes) {
        if (k.kind == kind) return &k;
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
    for (const MakeupKind& k : kMakeupBoxes) {
        itemMax[k.kind] = k.itemMax;
        itemWrap[k.kind] = k.itemWrap;
        itemCount[k.kind] = k.itemCount;
    }
}

void Makeover::addToolMenu() {
    using Handler = void (Makeover::*)(engine::Node*);
    // Same order as kMakeupBoxes.
    const Handler handlers[] = {&Makeover::eye_scroll,      &Makeover::eyeBrow_scroll, &Makeover::eyeBack_scroll,
                                &Makeover::eyeLiner_scroll, &Makeover::lipStic_scroll, &Makeover::lipSticJari_scroll};
    engine::ImageMenuItem** fields[] = {&eyeBox, &eyeBrowBox, &eyeBackBox, &cheekBox, &lipsticBox, &shineLipBox};

    std::vector<std::shared_ptr<engine::ImageMenuItem>> boxes;
    for (std::size_t i = 0; i < std::size(kMakeupBoxes); ++i) {
        const Handler handler = handlers[i];
        auto item = engine::ImageMenuItem::create(kMakeupBoxes[i].boxPicture, kMakeupBoxes[i].boxPicture,
                                                  [this, handler](engine::Node* sender) { (this->*handler)(sender); });
        *fields[i] = item.get();
        boxes.push_back(item);
    }
    auto menu = engine::Menu::create(boxes);
    paletteMenu = menu.get();
    paletteMenu->setPosition(0.0f, 0.0f);
    addChild(menu, kPaletteZOrder);

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const MakeupKind& k = kMakeupBoxes[i];
        boxes[i]->setScale(minScale);
        boxes[i]->setVisible(k.page == 0);
        // Window positions scaled by minScale alone, not through the design mapping.
        boxes[i]->setPosition(k.boxPoint.x * minScale, k.boxPoint.y * minScale);
    }
}

engine::Sprite* Makeover::faceLayer(int kind) const {
    switch (kind) {
        case 1: return eyeLayer;
        case 2: return browLayer;
        case 3: return eyeBackLayer;
        case 5: return cheekLayer;
        case 6:
        case 7: return lipLayer;
        default: return nullptr;
    }
}

engine::ImageMenuItem* Makeover::box(int kind) const {
    switch (kind) {
        case 1: return eyeBox;
        case 2: return eyeBrowBox;
        case 3: return eyeBackBox;
        case 5: return cheekBox;
        case 6: return lipsticBox;
        case 7: return shineLipBox;
        default: return nullptr;
    }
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
    const MakeupKind* k = makeupKind(kind);
    if (!layer || !k) return;
    layer->setPicture(makeupPictureName(k->picturePrefix, choice, count));
}

void Makeover::eye_scroll(engine::Node*) { tapBox(1); }
void Makeover::eyeBrow_scroll(engine::Node*) { tapBox(2); }
void Makeover::eyeBack_scroll(engine::Node*) { tapBox(3); }
void Makeover::eyeLiner_scroll(engine::Node*) { tapBox(5); }
void Makeover::lipStic_scroll(engine::Node*) { tapBox(6); }
void Makeover::lipSticJari_scroll(engine::Node*) { tapBox(7); }

}  // namespace game
