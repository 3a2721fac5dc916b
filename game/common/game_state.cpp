// The process-wide game state: plain 32-bit ints with static storage, zero when the process starts.
// Only the main thread touches them, so nothing is locked.
#include "game/common/game_state.h"

#include "engine/base/process_reset.h"

int32_t deviceCheck = 0;
int32_t LevelIndex = 0;

int32_t EyeIndex = 0;
int32_t EyeBrowIndex = 0;
int32_t EyeBackIndex = 0;
int32_t EyeBorderIndex = 0;
int32_t ChickIndex = 0;
int32_t LipIndex = 0;
int32_t SineLipIndex = 0;

namespace game {
namespace {

// The game's values are process-wide state like the engine's, so the one reset covers them too.
[[maybe_unused]] const bool kResetRegistered =
    engine::registerProcessReset("game state", engine::ResetStage::Services, [] { resetGameState(); });

}  // namespace

void clearLookState() {
    EyeIndex = 0;
    EyeBrowIndex = 0;
    EyeBackIndex = 0;
    EyeBorderIndex = 0;
    ChickIndex = 0;
    LipIndex = 0;
    SineLipIndex = 0;
}

void resetGameState() {
    deviceCheck = 0;
    LevelIndex = 0;
    clearLookState();
}

}  // namespace game
