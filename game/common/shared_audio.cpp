// The click every sounding button plays: a one-shot effect, whatever the music setting says.
#include "game/common/shared_audio.h"

#include "engine/services/audio_engine.h"
#include "engine/services/services.h"

namespace game {

void playClick() { engine::audio().playEffect(kClickSound, false, 1.0f, 0.0f, 1.0f); }

}  // namespace game
