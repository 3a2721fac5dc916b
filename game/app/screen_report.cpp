// Reports the process-wide game state to the engine's dumps.
#include "game/app/screen_report.h"

#include "engine/scene/field_report.h"
#include "engine/services/services.h"
#include "game/common/game_state.h"

namespace game {

// Reads the global variables afresh on each call and adds them under their own names, so a report
// holds the values of that moment, such as 0 for each at launch.
void reportGameState(engine::FieldReport& report) {
    report.add("deviceCheck", deviceCheck);
    report.add("LevelIndex", LevelIndex);
    report.add("EyeIndex", EyeIndex);
    report.add("EyeBrowIndex", EyeBrowIndex);
    report.add("EyeBackIndex", EyeBackIndex);
    report.add("EyeBorderIndex", EyeBorderIndex);
    report.add("ChickIndex", ChickIndex);
    report.add("LipIndex", LipIndex);
    report.add("SineLipIndex", SineLipIndex);
}

// Passes only the function's address, so registering reads no game value.
void registerGameStateReporter() { engine::setStateReporter(&reportGameState); }

}  // namespace game
