// The screens' entry pictures, written from the screens' own picture tables, and the timer that
// keeps the next screen's pictures decoding ahead. A test builds every screen in several states
// and checks these lists against what the build really loaded, so a picture added to a screen
// without its row here fails there.
#include "game/app/screen_lookahead.h"

#include <algorithm>
#include <memory>
#include <set>

#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/layer.h"
#include "game/certificate/certificate_pictures.h"
#include "game/common/asset_family.h"
#include "game/common/game_state.h"
#include "game/common/toolbar_pictures.h"
#include "game/dressup/dressup_pictures.h"
#include "game/dressup/wardrobe.h"
#include "game/makeup/makeover.h"
#include "game/makeup/makeup_palette.h"
#include "game/makeup/makeup_pictures.h"
#include "game/spa/spa_pictures.h"
#include "game/title/main_menu.h"
#include "game/title/title_pictures.h"

namespace game {

namespace {

// The spa and the certificate pick their tall-phone background by this exact window.
constexpr engine::Size kTallPhoneWindow{640.0f, 1136.0f};

constexpr const char* kTimerKey = "decodeNextScreenAhead";

class Names {
public:
    void add(const std::string& name) {
        if (!name.empty() && seen_.insert(name).second) list_.push_back(name);
    }
    void addFamily(const AssetFamily& family) {
        for (const std::string& name : family.names()) add(name);
    }
    std::vector<std::string> take() { return std::move(list_); }

private:
    std::set<std::string> seen_;
    std::vector<std::string> list_;
};

/// The toolbar's items made with the screen; the drawer's "off" picture comes only when it opens.
void addToolbar(Names& names, bool finishButton) {
    for (const char* picture : {toolbar::kMenuPicture, toolbar::kHomePicture, toolbar::kResetPicture,
                                toolbar::kCameraPicture, toolbar::kSoundOnPicture, toolbar::kSoundOffPicture,
                                toolbar::kNextPicture, toolbar::kPreviousPicture}) {
        names.add(picture);
    }
    if (finishButton) names.add(toolbar::kFinishPicture);
}

void addTitle(Names& names) {
    for (const char* picture : title::kPictures) names.add(picture);
}

void addSpa(Names& names, const EntryState& state) {
    names.add(state.window == kTallPhoneWindow ? spa::kTallPhoneBackgroundPicture : spa::kBackgroundPicture);
    if (state.level == 1) {
        for (const char* picture : {spa::kBodyPicture, spa::kEyesPicture, spa::kBrowsPicture, spa::kLipsPicture,
                                    spa::kHeadTowelPicture, spa::kEyePadPicture, spa::kShampooLayerPicture,
                                    spa::kFaceWashLayerPicture, spa::kPimplePicture}) {
            names.add(picture);
        }
        names.addFamily(kStrayHairFamily);
    }
    for (const char* picture : {spa::kTrayBackdropPicture, spa::kEraserPicture, spa::kTweezersPicture,
                                spa::kPimplePinPicture, spa::kSteamerPicture, spa::kFaceWashBottlePicture,
                                spa::kFaceWashBrushPicture, spa::kShampooBottlePicture, spa::kBubbleToolPicture,
                                spa::kShowerPicture, spa::kTowelPicture}) {
        names.add(picture);
    }
    addToolbar(names, false);
}

void addMakeup(Names& names, const EntryState& state) {
    names.add(state.device == kTallPhoneProfile ? makeup::kTallPhoneBackgroundPicture : makeup::kBackgroundPicture);
    for (const char* picture : {makeup::kBodyPicture, makeup::kHairPicture, makeup::kBottomSliderPicture}) {
        names.add(picture);
    }
    // Every box, and each face layer on picture 1 of the family of the first box that paints it.
    std::vector<engine::Sprite* Makeover::*> layers;
    for (const MakeupBox& box : kMakeupBoxes) {
        names.add(box.boxPicture);
        if (std::find(layers.begin(), layers.end(), box.layer) != layers.end()) continue;
        layers.push_back(box.layer);
        names.add(box.family.name(box.family.first));
    }
    addToolbar(names, false);
}

void addDressup(Names& names, const EntryState& state) {
    const bool tallPhone = state.device == kTallPhoneProfile;
    names.add(tallPhone ? dressup::kTallPhoneBackgroundPicture : dressup::kBackgroundPicture);
    for (const char* picture : {dressup::kBackgroundButtonPicture, dressup::kTitlePicture, dressup::kBodyPicture,
                                dressup::kBottomSliderPicture}) {
        names.add(picture);
    }
    // The face as the look state names it: the layers nothing was chosen for are left out, the
    // eye and the brow show picture 1 then.
    const LookState& look = state.look;
    auto ifChosen = [&](const AssetFamily& family, int32_t value) {
        if (value != 0) names.add(family.name(value));
    };
    auto orFirst = [&](const AssetFamily& family, int32_t value) { names.add(family.name(value != 0 ? value : family.first)); };
    ifChosen(kEyeBackFamily, look.kind[3]);
    ifChosen(kEyeBorderFamily, look.kind[kEyeBorderKind]);
    ifChosen(kCheekFamily, look.kind[5]);
    orFirst(kEyeFamily, look.kind[1]);
    orFirst(kBrowFamily, look.kind[2]);
    if (look.kind[6] != 0) {
        names.add(kLipFamily.name(look.kind[6]));
    } else {
        ifChosen(kShineLipFamily, look.kind[7]);
    }
    for (const WardrobeCategory& row : kWardrobeCategories) {
        names.add(row.family.name(row.family.first));
        names.add(row.iconPicture);
    }
    addToolbar(names, true);
}

void addCertificate(Names& names, const EntryState& state) {
    names.add(state.window == kTallPhoneWindow ? certificate::kTallPhoneBackgroundPicture
                                               : certificate::kBackgroundPicture);
    for (const char* picture : {certificate::kFramePicture, certificate::kPhotoPicture,
                                certificate::kHomeButtonPicture, certificate::kMoreButtonPicture,
                                certificate::kFacebookButtonPicture, certificate::kTwitterButtonPicture,
                                certificate::kEmailButtonPicture, certificate::kPhotoButtonPicture}) {
        names.add(picture);
    }
}

/// The look state the make-up screen hands over when the player leaves it now.
LookState lookLeftBy(const Makeover& makeover) {
    LookState look;
    for (int kind = 1; kind <= kMakeupKindCount; ++kind) look.kind[kind] = makeover.itemIndex[kind];
    return look;
}

}  // namespace

EntryState EntryState::current() {
    EntryState state;
    state.window = engine::SceneController::instance().getWinSize();
    state.device = deviceCheck;
    state.level = LevelIndex;
    state.look.kind[1] = EyeIndex;
    state.look.kind[2] = EyeBrowIndex;
    state.look.kind[3] = EyeBackIndex;
    state.look.kind[kEyeBorderKind] = EyeBorderIndex;
    state.look.kind[5] = ChickIndex;
    state.look.kind[6] = LipIndex;
    state.look.kind[7] = SineLipIndex;
    return state;
}

std::vector<std::string> entryPictures(ScreenId screen, const EntryState& state) {
    Names names;
    switch (screen) {
        case ScreenId::Title: addTitle(names); break;
        case ScreenId::Spa: addSpa(names, state); break;
        case ScreenId::Makeup: addMakeup(names, state); break;
        case ScreenId::Dressup: addDressup(names, state); break;
        case ScreenId::Certificate: addCertificate(names, state); break;
    }
    return names.take();
}

NextScreen likelyNextScreen(ScreenId running, const engine::Layer& screen) {
    NextScreen next;
    next.state = EntryState::current();
    switch (running) {
        case ScreenId::Title: {
            // The card on display is the one a tap starts; make-up and dress-up start from a
            // cleared look.
            const auto* title = dynamic_cast<const MainMenu*>(&screen);
            const float page = title ? title->page : 0.0f;
            next.id = page == 2.0f ? ScreenId::Dressup : page == 1.0f ? ScreenId::Makeup : ScreenId::Spa;
            if (next.id != ScreenId::Spa) next.state.look = LookState{};
            break;
        }
        case ScreenId::Spa: next.id = ScreenId::Makeup; break;
        case ScreenId::Makeup: {
            next.id = ScreenId::Dressup;
            if (const auto* makeover = dynamic_cast<const Makeover*>(&screen)) next.state.look = lookLeftBy(*makeover);
            break;
        }
        case ScreenId::Dressup: next.id = ScreenId::Certificate; break;
        case ScreenId::Certificate: next.id = ScreenId::Title; break;
    }
    return next;
}

void decodeNextScreenAhead(ScreenId running, engine::Layer& screen) {
    // One check, on the screen's second frame: a timer left waiting would keep the desktop from
    // resting while nothing moves.
    engine::Layer* layer = &screen;
    screen.scheduleOnce(
        kTimerKey,
        [running, layer](float) {
            const NextScreen next = likelyNextScreen(running, *layer);
            engine::SceneController::instance().getTextureCache().prefetch(entryPictures(next.id, next.state));
        },
        0.0f);
}

}  // namespace game
