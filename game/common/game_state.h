// The process-wide game state that outlives screens: the device profile, the selected spa and the
// look made in the make-up scene. Plain 32-bit ints, zero at launch, never saved.
#pragma once

#include <cstdint>

/// 5 on the tall-phone profile, else 0. Decided once at start-up.
extern int32_t deviceCheck;
/// The selected spa treatment; 1 (the face spa) is the only value ever stored.
extern int32_t LevelIndex;

// The look state, written by the make-up scene and read by the dress-up scene.
extern int32_t EyeIndex;
extern int32_t EyeBrowIndex;
extern int32_t EyeBackIndex;
extern int32_t EyeBorderIndex;
extern int32_t ChickIndex;
extern int32_t LipIndex;
extern int32_t SineLipIndex;

namespace game {

/// The tall-phone value of `deviceCheck`.
inline constexpr int32_t kTallPhoneProfile = 5;

/// Sets all seven look-state values to 0.
void clearLookState();
/// Every value back to its launch value 0, as a fresh process has them. Registered with the
/// process-wide reset, so engine::resetProcessState does this too.
void resetGameState();

}  // namespace game
