// A touch that begins while the lifted tool's put-back still waits for its frame: the lifted tool
// goes back first, so the new touch neither picks up a tool that the pending put-back then drops
// nor finds the lifted tool still on the face. Every tool, with the re-touch in the very next frame
// (a second finger) and in the same slow frame as the lift (the same finger), on the step's other
// tool and where the lifted tool was let go. The normal put-back and the wash check between a lift
// and its put-back are held to their old timing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/particle_system.h"
#include "game/spa/spa_test_fixture.h"

namespace {

using glowtest::SpaTest;
using game::GameLayer2;

struct LiftedTool {
    const char* name;
    int step;
    engine::Sprite* GameLayer2::*tool;
    int activeTool;
    /// The step's other tool or bottle; null when the step has one tool.
    engine::Sprite* GameLayer2::*other;
    /// `activeTool` once the other is touched: 0 for a bottle, which only bounces its tool.
    int otherActiveTool;
};

const LiftedTool kLiftedTools[] = {
    {"BubbleTool", 0, &GameLayer2::bubbleTool, 14, &GameLayer2::shampooBottle, 0},
    {"Shower", 1, &GameLayer2::shower, 15, &GameLayer2::towel, 16},
    {"Towel", 1, &GameLayer2::towel, 16, &GameLayer2::shower, 15},
    {"FaceWashBrush", 2, &GameLayer2::faceWashBrush, 12, &GameLayer2::faceWashBottle, 0},
    {"ShowerAgain", 3, &GameLayer2::shower, 15, &GameLayer2::towel, 16},
    {"TowelAgain", 3, &GameLayer2::towel, 16, &GameLayer2::shower, 15},
    {"Steamer", 4, &GameLayer2::steamer, 9, nullptr, 0},
    {"Tweezers", 5, &GameLayer2::tweezers, 5, &GameLayer2::pimplePin, 6},
    {"PimplePin", 5, &GameLayer2::pimplePin, 6, &GameLayer2::tweezers, 5},
};

void PrintTo(const LiftedTool& t, std::ostream* os) { *os << t.name; }

enum class Timing { NextFrame, SameFrame };
enum class Target { OtherTool, WhereLifted };

void PrintTo(Timing t, std::ostream* os) { *os << (t == Timing::NextFrame ? "next frame" : "same frame"); }
void PrintTo(Target t, std::ostream* os) { *os << (t == Target::OtherTool ? "on the other tool" : "where lifted"); }

using Case = std::tuple<LiftedTool, Timing, Target>;

std::string caseName(const testing::TestParamInfo<Case>& info) {
    const auto& [tool, timing, target] = info.param;
    return std::string(tool.name) + (timing == Timing::NextFrame ? "_NextFrame" : "_SameFrame") +
           (target == Target::OtherTool ? "_OnTheOtherTool" : "_WhereLifted");
}

class SpaLiftTest : public SpaTest {
protected:
    std::vector<std::string> loopingEffects() {
        std::vector<std::string> out;
        for (const auto& e : recorder().activeEffects())
            if (e.loop) out.push_back(e.file);
        return out;
    }
};

class SpaRetouchTest : public SpaLiftTest, public testing::WithParamInterface<Case> {};

TEST_P(SpaRetouchTest, TheLiftedToolGoesBackBeforeTheNewTouchIsHandled) {
    const auto& [c, timing, target] = GetParam();
    GameLayer2& spa = showSpa();
    next(c.step);
    engine::Sprite* tool = spa.*c.tool;
    engine::Sprite* other = c.other ? spa.*c.other : nullptr;
    const engine::Vec2 home = tool->getPosition();
    const engine::Vec2 otherHome = other ? other->getPosition() : engine::Vec2{};

    // Picked up, dragged over the face and let go there.
    const engine::Vec2 lifted{100, 600};  // beside the face, clear of hairs, pimples, pads and the toolbar
    down(home);
    ASSERT_EQ(spa.activeTool, c.activeTool);
    move(lifted);
    const bool onOther = target == Target::OtherTool && other;
    const engine::Vec2 touched = onOther ? otherHome : lifted;
    const int expectedActive = onOther ? c.otherActiveTool : 0;

    queue(engine::TouchPhase::Ended, lifted, 0);
    if (timing == Timing::NextFrame) {
        runFrames(1);
        ASSERT_EQ(spa.activeTool, c.activeTool) << "the lift's put-back waits for the next frame";
        queue(engine::TouchPhase::Began, touched, 1);
    } else {
        queue(engine::TouchPhase::Began, touched, 0);
    }
    runFrames(1);

    EXPECT_EQ(tool->getPosition(), home) << "the lifted tool is back in the tray";
    EXPECT_EQ(spa.activeTool, expectedActive);
    if (expectedActive != 0) {
        EXPECT_EQ(spa.toolHome, otherHome) << "the new tool's home is its tray place";
    }

    // The new touch lifts as well; any hint bounce runs its course.
    queue(engine::TouchPhase::Ended, touched, timing == Timing::NextFrame ? 1 : 0);
    runFrames(2);
    runSeconds(1.0);
    EXPECT_EQ(spa.activeTool, 0);
    EXPECT_EQ(tool->getPosition(), home) << "nothing moves the lifted tool off its tray place again";
    if (other) {
        EXPECT_EQ(other->getPosition(), otherHome);
    }
    EXPECT_TRUE(loopingEffects().empty()) << "no tool's sound is left looping";
    if (spa.sprayParticles) {
        EXPECT_FALSE(spa.sprayParticles->isVisible()) << "the spray is off";
    }
    if (spa.steamParticles) {
        EXPECT_FALSE(spa.steamParticles->isVisible()) << "the steam is off";
    }

    // Taken up again, it still knows its tray place as home.
    down(home);
    ASSERT_EQ(spa.activeTool, c.activeTool);
    EXPECT_EQ(spa.toolHome, home);
    move(lifted);
    up(lifted);
    EXPECT_EQ(tool->getPosition(), home);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, SpaRetouchTest,
                         testing::Combine(testing::ValuesIn(kLiftedTools),
                                          testing::Values(Timing::NextFrame, Timing::SameFrame),
                                          testing::Values(Target::OtherTool, Target::WhereLifted)),
                         caseName);

using SpaPutBackTimingTest = SpaLiftTest;

// The issue as a player met it: step 1, the shower lifted, the towel touched in the next frame.
TEST_F(SpaPutBackTimingTest, TheShowerLiftedAndTheTowelTouchedNextFrameLeaveNoSprayOrWater) {
    GameLayer2& spa = showSpa();
    next(1);
    const engine::Vec2 showerHome = spa.shower->getPosition();
    down(showerHome);
    move({380, 600});
    queue(engine::TouchPhase::Ended, {380, 600});
    runFrames(1);
    queue(engine::TouchPhase::Began, spa.towel->getPosition());
    runFrames(1);
    EXPECT_EQ(spa.shower->getPosition(), showerHome);
    EXPECT_EQ(spa.activeTool, GameLayer2::kTowelTool);
    runFrames(1);
    EXPECT_FALSE(spa.sprayParticles->isVisible());
    EXPECT_TRUE(loopingEffects().empty()) << "Water_1.mp3 stops with the shower's put-back";
    EXPECT_EQ(spa.activeTool, GameLayer2::kTowelTool) << "the towel stays in hand until its own lift";
}

// Without a new touch, the lift's put-back keeps its frame, and the wash check that falls in the
// lift's own frame still washes with the shower counted as in hand.
TEST_F(SpaPutBackTimingTest, AWashCheckInTheLiftsFrameStillWashesAndThePutBackWaitsAFrame) {
    GameLayer2& spa = showSpa();
    down(spa.bubbleTool->getPosition());
    up(spa.bubbleTool->getPosition());
    next(1);
    down(spa.shower->getPosition());
    move(spa.shampooLayer->getPosition());
    // Find the frame of a wash check, then lift the finger in the frame of the next one.
    int before = spa.shampooLayer->getOpacity();
    for (int i = 0; i < 12 && spa.shampooLayer->getOpacity() == before; ++i) runFrames(1);
    ASSERT_LT(spa.shampooLayer->getOpacity(), before);
    before = spa.shampooLayer->getOpacity();
    runFrames(5);
    ASSERT_EQ(spa.shampooLayer->getOpacity(), before);
    queue(engine::TouchPhase::Ended, spa.shampooLayer->getPosition());
    runFrames(1);
    EXPECT_EQ(spa.shampooLayer->getOpacity(), before - 10) << "washed once more between the lift and its put-back";
    EXPECT_EQ(spa.activeTool, GameLayer2::kShowerTool);
    runFrames(1);
    EXPECT_EQ(spa.activeTool, 0);
    runSeconds(0.5);
    EXPECT_EQ(spa.shampooLayer->getOpacity(), before - 10);
}

}  // namespace
