// The game state as dumps show it ("state"): deviceCheck, LevelIndex and the seven look values,
// by their names.
#pragma once

namespace engine {
class FieldReport;
}

namespace game {

/// Adds the nine game-state values to `report`, in the order the game state declares them.
void reportGameState(engine::FieldReport& report);
/// Installs reportGameState as the engine's state reporter.
void registerGameStateReporter();

}  // namespace game
