// Where each screen leads and which pictures a screen decodes while it is built, so that the screen
// on display can have the next one's pictures decoded ahead (TextureCache::prefetch) and the next
// screen's first frame does not wait for its decoding. Part of the assembly: it knows the screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/texture_cache.h"

namespace engine {
class Layer;
}

namespace game {

enum class ScreenId { Title, Spa, Makeup, Dressup, Certificate };

/// The look state (the seven values the make-up screen hands the dress-up screen), by kind 1..7:
/// eye, eyebrow, eye back, eye border, cheek, lip, shine lip.
struct LookState {
    int32_t kind[8]{};
    bool operator==(const LookState&) const = default;
};

/// What a screen's build reads besides its own pictures.
struct EntryState {
    engine::Size window;
    int32_t device = 0;  ///< deviceCheck
    int32_t level = 0;   ///< LevelIndex
    LookState look;
    bool operator==(const EntryState&) const = default;

    /// The state as the game holds it now.
    static EntryState current();
};

/// The pictures `screen` decodes while it is built in `state`, each once (in no set order).
std::vector<std::string> entryPictures(ScreenId screen, const EntryState& state);

/// The same pictures, each with the scale its first frame draws it at when that is known ahead: a
/// whole picture shown axis-aligned at the layout's window or uniform scale (backgrounds, panels,
/// buttons), so its resampled copy can be made ahead. Pictures hidden at entry, or drawn at a
/// scale of their own, have none.
std::vector<engine::TextureCache::PictureAhead> entryPicturesAhead(ScreenId screen, const EntryState& state);

/// The sizes of the render targets `screen` makes while it is built in `state` (the spa's painting
/// layer, the window's size), so that their pixel memory can be mapped in ahead.
std::vector<engine::Size> entryRenderTargets(ScreenId screen, const EntryState& state);

/// The sound effects `screen` plays (the click everywhere, the spa's tool sounds), each once.
std::vector<std::string> screenEffects(ScreenId screen);

/// The screen the player most likely goes to from `screen` (the running screen of kind `running`),
/// with the state its build will see, as the screen stands now.
struct NextScreen {
    ScreenId id = ScreenId::Title;
    EntryState state;
    bool operator==(const NextScreen&) const = default;
};
NextScreen likelyNextScreen(ScreenId running, const engine::Layer& screen);

/// Has the pictures of the screen `screen` most likely leads to decoded ahead while it runs, asked
/// for on its second frame, with the sound effects of both screens (so the running screen's first
/// click does not decode on the loop either) and the pixel memory of the next screen's render
/// targets. The title asks for the screen of the card it shows first (the spa); the
/// make-up screen's later choices need nothing ahead, since it loads each chosen face picture itself.
void decodeNextScreenAhead(ScreenId running, engine::Layer& screen);

}  // namespace game
