// The game state: zero at launch, the look state cleared as a whole, deviceCheck and LevelIndex
// untouched by that.
#include <gtest/gtest.h>

#include "game/common/game_state.h"

namespace {

void setEverything(int32_t v) {
    deviceCheck = v;
    LevelIndex = v;
    EyeIndex = EyeBrowIndex = EyeBackIndex = EyeBorderIndex = ChickIndex = LipIndex = SineLipIndex = v;
}

TEST(GameState, ClearingTheLookStateKeepsProfileAndLevel) {
    setEverything(4);
    game::clearLookState();
    EXPECT_EQ(deviceCheck, 4);
    EXPECT_EQ(LevelIndex, 4);
    for (int32_t value : {EyeIndex, EyeBrowIndex, EyeBackIndex, EyeBorderIndex, ChickIndex, LipIndex, SineLipIndex}) {
        EXPECT_EQ(value, 0);
    }
    game::resetGameState();
}

TEST(GameState, ResetReturnsEveryValueToZero) {
    setEverything(-7);
    game::resetGameState();
    for (int32_t value : {deviceCheck, LevelIndex, EyeIndex, EyeBrowIndex, EyeBackIndex, EyeBorderIndex, ChickIndex,
                          LipIndex, SineLipIndex}) {
        EXPECT_EQ(value, 0);
    }
}

}  // namespace
