// The game state: zero at launch, the look state cleared as a whole, deviceCheck and LevelIndex
// untouched by that.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/process_reset.h"
#include "engine/runtime/process_state.h"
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

// The one process-wide reset reaches the game's values too, each of them: set one, reset, and only
// that one could have been missed.
TEST(GameState, TheProcessWideResetReturnsEachValueToZero) {
    struct Value {
        const char* name;
        int32_t* value;
    };
    const Value values[] = {{"deviceCheck", &deviceCheck},       {"LevelIndex", &LevelIndex},
                            {"EyeIndex", &EyeIndex},             {"EyeBrowIndex", &EyeBrowIndex},
                            {"EyeBackIndex", &EyeBackIndex},     {"EyeBorderIndex", &EyeBorderIndex},
                            {"ChickIndex", &ChickIndex},         {"LipIndex", &LipIndex},
                            {"SineLipIndex", &SineLipIndex}};
    for (const Value& v : values) {
        SCOPED_TRACE(v.name);
        *v.value = 3;
        engine::resetProcessState();
        EXPECT_EQ(*v.value, 0);
    }
    const std::vector<std::string> owners = engine::processResetOwners();
    EXPECT_NE(std::find(owners.begin(), owners.end(), "game state"), owners.end());
}

}  // namespace
