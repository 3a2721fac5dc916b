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
#include "engine/scene/render_target.h"
#include "engine/services/audio_engine.h"
#include "engine/services/services.h"
#include "game/certificate/certificate_pictures.h"
#include "game/common/asset_family.h"
#include "game/common/game_state.h"
#include "game/common/layout_mapping.h"
#include "game/common/shared_audio.h"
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

/// How a screen scales a picture it shows whole at entry: by the layout's window factors
/// (xScale, yScale), its uniform one (minScale) or, for the dress-up character on the tall phone,
/// minScale stretched; None for a picture hidden at entry or drawn at a scale of its own.
enum class Drawn { None, AtWindowScale, AtMinScale, AtTallPhoneCharacterScale };

class Names {
public:
    /// `layout` holds the screen's own factors, worked out by the screen's own layout code.
    explicit Names(const DesignLayout& layout) : layout_(layout) {}
    void add(const std::string& name, Drawn drawn = Drawn::None) {
        if (name.empty()) return;
        if (seen_.insert(name).second) list_.push_back({name, {}});
        if (drawn == Drawn::None) return;
        auto& scales = std::find_if(list_.begin(), list_.end(), [&](const auto& p) { return p.name == name; })->scales;
        engine::PicturePreloader::Scale scale{layout_.minScale, layout_.minScale};
        if (drawn == Drawn::AtWindowScale) scale = {layout_.xScale, layout_.yScale};
        if (drawn == Drawn::AtTallPhoneCharacterScale) {
            const double stretched = static_cast<double>(layout_.minScale) * dressup::kTallPhoneCharacterStretch;
            const float s = static_cast<float>(stretched);
            scale = {s, s};
        }
        if (std::find(scales.begin(), scales.end(), scale) == scales.end()) scales.push_back(scale);
    }
    void addFamily(const AssetFamily& family) {
        for (const std::string& name : family.names()) add(name);
    }
    std::vector<engine::TextureCache::PictureAhead> take() { return std::move(list_); }

private:
    const DesignLayout& layout_;
    std::set<std::string> seen_;
    std::vector<engine::TextureCache::PictureAhead> list_;
};

/// The toolbar's items made with the screen; the drawer's "off" picture comes only when it opens.
/// The drawer's items start closed away, unseen.
void addToolbar(Names& names, bool finishButton) {
    for (const char* picture : {toolbar::kMenuPicture, toolbar::kNextPicture, toolbar::kPreviousPicture})
        names.add(picture, Drawn::AtMinScale);
    for (const char* picture : {toolbar::kHomePicture, toolbar::kResetPicture, toolbar::kCameraPicture,
                                toolbar::kSoundOnPicture, toolbar::kSoundOffPicture}) {
        names.add(picture);
    }
    if (finishButton) names.add(toolbar::kFinishPicture);
}

void addTitle(Names& names) {
    names.add(title::kBackgroundPicture, Drawn::AtWindowScale);
    // The other cards wait off the window's edge until paged to.
    for (const char* picture : {title::kTitlePicture, title::kSpaCardPicture, title::kNextArrowPicture,
                                title::kPrevArrowPicture}) {
        names.add(picture, Drawn::AtMinScale);
    }
    for (const char* picture : title::kPictures) names.add(picture);
}

void addSpa(Names& names, const EntryState& state) {
    if (state.window == kTallPhoneWindow)
        names.add(spa::kTallPhoneBackgroundPicture, Drawn::AtMinScale);
    else
        names.add(spa::kBackgroundPicture, Drawn::AtWindowScale);
    names.add(spa::kTrayBackdropPicture, Drawn::AtWindowScale);
    if (state.level == 1) {
        for (const char* picture : {spa::kBodyPicture, spa::kEyesPicture, spa::kBrowsPicture, spa::kLipsPicture,
                                    spa::kHeadTowelPicture}) {
            names.add(picture, Drawn::AtMinScale);
        }
        for (const char* picture : {spa::kEyePadPicture, spa::kShampooLayerPicture, spa::kFaceWashLayerPicture,
                                    spa::kPimplePicture}) {
            names.add(picture);
        }
        names.addFamily(kStrayHairFamily);
    }
    // The tray's tools show one step at a time, small; the eraser waits far off the window.
    for (const char* picture : {spa::kTrayBackdropPicture, spa::kEraserPicture, spa::kTweezersPicture,
                                spa::kPimplePinPicture, spa::kSteamerPicture, spa::kFaceWashBottlePicture,
                                spa::kFaceWashBrushPicture, spa::kShampooBottlePicture, spa::kBubbleToolPicture,
                                spa::kShowerPicture, spa::kTowelPicture}) {
        names.add(picture);
    }
    addToolbar(names, false);
}

void addMakeup(Names& names, const EntryState& state) {
    if (state.device == kTallPhoneProfile)
        names.add(makeup::kTallPhoneBackgroundPicture, Drawn::AtMinScale);
    else
        names.add(makeup::kBackgroundPicture, Drawn::AtWindowScale);
    names.add(makeup::kBodyPicture, Drawn::AtMinScale);
    names.add(makeup::kHairPicture, Drawn::AtMinScale);
    names.add(makeup::kBottomSliderPicture, Drawn::AtWindowScale);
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
    if (tallPhone)
        names.add(dressup::kTallPhoneBackgroundPicture, Drawn::AtMinScale);
    else
        names.add(dressup::kBackgroundPicture, Drawn::AtWindowScale);
    names.add(dressup::kBottomSliderPicture, Drawn::AtMinScale);
    // The character's scale is minScale but on the tall phone, where it has a stretch of its own.
    const Drawn character = tallPhone ? Drawn::AtTallPhoneCharacterScale : Drawn::AtMinScale;
    names.add(dressup::kBodyPicture, character);
    for (const char* picture : {dressup::kBackgroundButtonPicture, dressup::kTitlePicture}) {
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
        names.add(row.family.name(row.family.first), character);
        names.add(row.iconPicture, row.page == 0 ? Drawn::AtMinScale : Drawn::None);
    }
    addToolbar(names, true);
}

void addCertificate(Names& names, const EntryState& state) {
    // The background shows the snapshot once one was taken, drawn from the snapshot's pixels: its
    // own picture's copy would go unused.
    names.add(state.window == kTallPhoneWindow ? certificate::kTallPhoneBackgroundPicture
                                               : certificate::kBackgroundPicture);
    names.add(certificate::kFramePicture, Drawn::AtWindowScale);
    for (const char* picture : {certificate::kHomeButtonPicture, certificate::kMoreButtonPicture,
                                certificate::kFacebookButtonPicture, certificate::kTwitterButtonPicture,
                                certificate::kEmailButtonPicture, certificate::kPhotoButtonPicture}) {
        names.add(picture, Drawn::AtMinScale);
    }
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

std::vector<engine::TextureCache::PictureAhead> entryPicturesAhead(ScreenId screen, const EntryState& state) {
    // Every screen's factors are the same functions of the window (the rules differ only in
    // positions), so any rule gives them.
    DesignLayout layout;
    layout.setUpLayout(state.window, kMainMenuRule);
    Names names(layout);
    switch (screen) {
        case ScreenId::Title: addTitle(names); break;
        case ScreenId::Spa: addSpa(names, state); break;
        case ScreenId::Makeup: addMakeup(names, state); break;
        case ScreenId::Dressup: addDressup(names, state); break;
        case ScreenId::Certificate: addCertificate(names, state); break;
    }
    return names.take();
}

std::vector<std::string> entryPictures(ScreenId screen, const EntryState& state) {
    std::vector<std::string> names;
    for (engine::TextureCache::PictureAhead& picture : entryPicturesAhead(screen, state))
        names.push_back(std::move(picture.name));
    return names;
}

std::vector<engine::Size> entryRenderTargets(ScreenId screen, const EntryState& state) {
    if (screen == ScreenId::Spa) return {state.window};
    return {};
}

std::vector<std::string> screenEffects(ScreenId screen) {
    std::vector<std::string> effects{kClickSound};
    if (screen == ScreenId::Spa) effects.insert(effects.end(), std::begin(spa::kSounds), std::end(spa::kSounds));
    return effects;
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
            auto& controller = engine::SceneController::instance();
            const engine::Size frame = controller.getWinSize();
            controller.getTextureCache().prefetch(entryPicturesAhead(next.id, next.state),
                                                  static_cast<int>(frame.width), static_cast<int>(frame.height));
            std::vector<std::string> effects = screenEffects(running);
            for (std::string& effect : screenEffects(next.id)) {
                if (std::find(effects.begin(), effects.end(), effect) == effects.end()) effects.push_back(std::move(effect));
            }
            engine::audio().prefetchEffects(effects);
            for (const engine::Size& size : entryRenderTargets(next.id, next.state))
                engine::RenderTarget::mapPixelsAhead(static_cast<int>(size.width), static_cast<int>(size.height));
        },
        0.0f);
}

}  // namespace game
