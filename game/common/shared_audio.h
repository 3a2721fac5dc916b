// The game's shared audio and settings names: the background music, the click, and the two
// settings keys of the sound switch.
#pragma once

namespace game {

inline constexpr const char* kBackgroundMusic = "Glow_Parlour.mp3";
inline constexpr const char* kClickSound = "sound 4.mp3";
inline constexpr const char* kSoundOnKey = "SoundOn";
inline constexpr const char* kSoundFirstKey = "isSoundFirst";

/// Plays the click as a one-shot effect (pitch 1, pan 0, gain 1), whatever the sound setting.
void playClick();

}  // namespace game
