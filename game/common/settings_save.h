// Saving the settings (the sound switch): a flush of the engine's store that tells the player,
// with the game's message box, when the choice could not be kept, so it does not silently revert
// at the next start. Told once while the flushes keep failing, again after one has worked.
#pragma once

namespace game {

inline constexpr const char* kSettingsNotSavedTitle = "Settings Not Saved";
inline constexpr const char* kSettingsNotSavedText = "Your sound choice could not be saved";

/// Flushes the settings store; false (and the player told, unless already told) when it could not.
bool saveSettings();

}  // namespace game
