// The spa's effects on the virtual clock: the water drops (when they start and stop, their order,
// their animation, and how many hidden ones there can be), the star burst and its 15th tick, a
// second burst, and the steam and spray that follow their tools.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/particle_system.h"
#include "game/spa/spa_test_fixture.h"

namespace {

using glowtest::SpaTest;

class SpaEffectsTest : public SpaTest {
protected:
    /// Step 1 with the shower in hand, moved off its tray place.
    void showerOverTheFace() {
        next();
        down(spa_->shower->getPosition());
        move({400, 600});
        runFrames(1);  // the per-frame timer's first run
    }
    std::vector<engine::ParticleSystem*> particleSystems() const {
        std::vector<engine::ParticleSystem*> out;
        for (const auto& child : spa_->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get())) out.push_back(p);
        return out;
    }
    int shownStars() const {
        int n = 0;
        for (engine::Node* star : childrenAt(110)) n += star->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(SpaEffectsTest, DropsStartOnlyWithAMoveAwayFromThePickUpPlace) {
    game::GameLayer2& spa = showSpa();
    next();
    const engine::Vec2 home = spa.shower->getPosition();
    down(home);
    move(home);
    EXPECT_FALSE(spa.isScheduled("WaterEffect")) << "a move that ends on the pick-up place";
    move({home.x + 1, home.y});
    EXPECT_TRUE(spa.isScheduled("WaterEffect"));
    move(home);
    up(home);
    EXPECT_TRUE(spa.isScheduled("WaterEffect")) << "putting the shower back does not stop them";
    runSeconds(1.0);
    EXPECT_GT(spa.dropCounter, 3);
}

TEST_F(SpaEffectsTest, DropsEndThreeSecondsAfterTheTowelIsTaken) {
    game::GameLayer2& spa = showSpa();
    showerOverTheFace();
    up({400, 600});
    down(spa.towel->getPosition());
    EXPECT_EQ(spa.activeTool, 16);
    runSeconds(2.9);
    EXPECT_TRUE(spa.isScheduled("WaterEffect"));
    // Taking the towel up again does not restart the pending stop.
    up(spa.towel->getPosition());
    down(spa.towel->getPosition());
    runSeconds(0.1);
    EXPECT_FALSE(spa.isScheduled("WaterEffect"));
    // The drop already pending still runs, then no more.
    const int counter = spa.dropCounter;
    runSeconds(0.2);
    EXPECT_EQ(spa.dropCounter, counter + 1);
    runSeconds(2.0);
    EXPECT_EQ(spa.dropCounter, counter + 1);
}

TEST_F(SpaEffectsTest, OneDropAtTheCountersPlaceRunsDownAndGoesEveryTurn) {
    startEngine({1536, 2048});
    game::GameLayer2& spa = showSpa();
    showerOverTheFace();
    // The first set is laid out hidden and tiny at its design places.
    ASSERT_EQ(dropsOnLayer(false), 14);
    for (engine::Node* drop : childrenAt(6, 3)) {
        EXPECT_EQ(drop->getPosition(), engine::Vec2(297 * 2, 516 * 2));
        EXPECT_FLOAT_EQ(drop->getScaleX(), 0.001f);
    }

    // The first turn 0.15 s later: the drop tagged 1 shows and runs down.
    runSeconds(0.15);
    ASSERT_EQ(spa.dropCounter, 1);
    ASSERT_EQ(dropsOnLayer(true), 1);
    engine::Node* drop = nullptr;
    for (engine::Node* node : childrenAt(6, 1))
        if (node->isVisible()) drop = node;
    ASSERT_NE(drop, nullptr);
    const engine::Vec2 start{388 * 2, 707 * 2};
    // Its actions step from the next frame: together, 0.3 s of growing to avgScale while running
    // 60 units down, then 0.3 s of fading while running 20 more.
    runSeconds(0.3 + glowtest::kFrame);
    EXPECT_NEAR(drop->getPositionY(), start.y - 60 * 2, 1e-2f);
    EXPECT_NEAR(drop->getScaleX(), 2.0f, 1e-4f);  // avgScale
    runSeconds(0.15);
    EXPECT_NEAR(drop->getPositionY(), start.y - 70 * 2, 1e-2f);
    EXPECT_NEAR(drop->getOpacity(), 128, 2);
    runSeconds(0.15);
    EXPECT_TRUE(childrenAt(6, 1).empty()) << "gone, and no second set while this one's drops still wait";
    EXPECT_EQ(dropsOnLayer(false), 14 - spa.dropCounter) << "one drop shown per turn";
}

TEST_F(SpaEffectsTest, TheDropCounterRunsToFourteenAndWrapsAndHiddenDropsStayBounded) {
    game::GameLayer2& spa = showSpa();
    showerOverTheFace();
    std::vector<int> counters;
    int mostHidden = 0;
    // Keep dragging for ten seconds: the drops run every turn while the shower moves.
    for (int frame = 0; frame < 600; ++frame) {
        move({400.0f + (frame % 2), 600});
        if (counters.empty() || counters.back() != spa.dropCounter) counters.push_back(spa.dropCounter);
        mostHidden = std::max(mostHidden, dropsOnLayer(false));
    }
    ASSERT_GE(counters.size(), 31u);
    const std::vector<int> firstTurns(counters.begin(), counters.begin() + 17);
    EXPECT_EQ(firstTurns, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1}));
    EXPECT_LE(mostHidden, 14);
    EXPECT_LE(dropsOnLayer(true), 5) << "each shown drop goes 0.6 s after it shows";
}

TEST_F(SpaEffectsTest, StarsPopOneEveryTickAndTheFifteenthTickEndsTheBurst) {
    startEngine({640, 1136});
    deviceCheck = game::kTallPhoneProfile;
    game::GameLayer2& spa = showSpa();
    const float s = 640.0f / 768.0f;
    spa.ShiningEffect();
    ASSERT_EQ(childrenAt(110).size(), 14u);
    EXPECT_EQ(shownStars(), 0);
    for (engine::Node* star : childrenAt(110)) EXPECT_EQ(star->numberOfRunningActions(), 1u) << "spinning";
    for (engine::Node* star : childrenAt(110, 2)) EXPECT_EQ(star->getPosition(), engine::Vec2(679 * s, 218 * s));

    for (int tick = 1; tick <= 14; ++tick) {
        spa.ScaleEffect();
        EXPECT_EQ(spa.starCounter, tick);
        ASSERT_EQ(childrenAt(110, tick).size(), 1u);
        EXPECT_TRUE(childrenAt(110, tick).front()->isVisible()) << tick;
    }
    EXPECT_EQ(shownStars(), 14);
    spa.ScaleEffect();
    EXPECT_EQ(spa.starCounter, 0);
    EXPECT_EQ(shownStars(), 14) << "the 15th tick pops nothing";
}

TEST_F(SpaEffectsTest, ABurstShowsItsStarsOneByOneEachGoneSevenTenthsOfASecondLater) {
    game::GameLayer2& spa = showSpa();
    spa.ShiningEffect();
    runSeconds(0.15 + glowtest::kFrame);
    EXPECT_EQ(shownStars(), 1);
    engine::Node* first = childrenAt(110, 1).front();
    EXPECT_TRUE(first->isVisible());
    runSeconds(0.3 + glowtest::kFrame);
    EXPECT_NEAR(first->getScaleX(), spa.avgScale, 0.05f);
    runSeconds(0.45);
    EXPECT_TRUE(childrenAt(110, 1).empty()) << "gone 0.7 s after it showed";
    runSeconds(2.0);
    EXPECT_TRUE(childrenAt(110).empty());
    EXPECT_FALSE(spa.isScheduled("ScaleEffect"));
    EXPECT_EQ(spa.starCounter, 0);
}

// A second burst while the first runs shares the first's sequence, which pops the first set's
// stars; the second set could never show, so it goes when the sequence ends.
TEST_F(SpaEffectsTest, ASecondBurstDuringTheFirstLeavesNoHiddenStarsBehind) {
    game::GameLayer2& spa = showSpa();
    spa.ShiningEffect();
    runSeconds(0.5);
    const int counter = spa.starCounter;
    spa.ShiningEffect();
    ASSERT_EQ(counter, 3);
    EXPECT_EQ(childrenAt(110).size(), 28u);
    runSeconds(0.15);
    EXPECT_EQ(spa.starCounter, counter + 1) << "the counter is not reset";
    runSeconds(3.0);
    EXPECT_FALSE(spa.isScheduled("ScaleEffect"));
    EXPECT_TRUE(childrenAt(110).empty());

    // A later burst pops a full set of its own.
    spa.ShiningEffect();
    runSeconds(0.15 * 14 + 0.05);
    EXPECT_EQ(spa.starCounter, 14);
    EXPECT_GE(shownStars(), 4);
}

TEST_F(SpaEffectsTest, SteamRisesFromTheSteamersTopEdgeAndEndsTheFrameAfterThePutBack) {
    startEngine({1536, 2048});
    game::GameLayer2& spa = showSpa();
    next(4);
    const engine::Vec2 home = spa.steamer->getPosition();
    down(home);
    ASSERT_NE(spa.steamParticles, nullptr);
    EXPECT_EQ(spa.steamParticles->getLocalZOrder(), 9);
    EXPECT_EQ(spa.steamParticles->pictureName(), "steam_puff.png");
    EXPECT_TRUE(spa.steamParticles->isVisible());
    EXPECT_EQ(spa.steamParticles->getPosition(), engine::Vec2(223 * 2, 158 * 2));

    move({700, 900});
    const engine::Rect box = spa.steamer->boundingBox();
    EXPECT_EQ(spa.steamParticles->getPosition(), engine::Vec2(700, box.maxY() - 35 * 2));
    move(home);
    EXPECT_EQ(spa.steamParticles->getPosition(), engine::Vec2(386 * 2, 151 * 2));
    move({700, 900});
    queue(engine::TouchPhase::Ended, {700, 900});
    runFrames(2);
    EXPECT_EQ(spa.steamParticles->getPosition(), engine::Vec2(386 * 2, 151 * 2));
    EXPECT_TRUE(spa.steamParticles->isVisible());
    EXPECT_FALSE(recorder().activeEffects().empty());
    runFrames(1);
    EXPECT_FALSE(spa.steamParticles->isVisible());
    EXPECT_TRUE(recorder().activeEffects().empty()) << "the hair dryer stops";

    // A new pick-up makes a new steam in place of the old one.
    down(home);
    EXPECT_TRUE(spa.steamParticles->isVisible());
    EXPECT_EQ(spa.steamParticles->getPosition(), engine::Vec2(223 * 2, 158 * 2));
    EXPECT_EQ(particleSystems().size(), 1u);
}

TEST_F(SpaEffectsTest, SprayComesFromTheShowerHeadAndStopsWithItsSoundHook) {
    startEngine({1536, 2048});
    game::GameLayer2& spa = showSpa();
    next();
    const engine::Vec2 home = spa.shower->getPosition();
    down(home);
    ASSERT_NE(spa.sprayParticles, nullptr);
    EXPECT_EQ(spa.sprayParticles->getLocalZOrder(), 60);
    EXPECT_EQ(spa.sprayParticles->pictureName(), "spray_drop.png");
    EXPECT_EQ(spa.sprayParticles->getPosition(), engine::Vec2(223 * 2, 158 * 2));
    EXPECT_TRUE(spa.isScheduled("fuvaro_sound"));

    move({700, 900});
    const engine::Rect box = spa.shower->boundingBox();
    EXPECT_EQ(spa.sprayParticles->getPosition(), engine::Vec2(box.maxX() - 35 * 2, box.maxY() - 35 * 2));
    move(home);
    EXPECT_EQ(spa.sprayParticles->getPosition(), engine::Vec2(210 * 2, 168 * 2));
    up(home);
    EXPECT_TRUE(spa.sprayParticles->isVisible());
    runFrames(1);
    EXPECT_FALSE(spa.sprayParticles->isVisible());
    EXPECT_FALSE(spa.isScheduled("fuvaro_sound"));
    EXPECT_TRUE(recorder().activeEffects().empty()) << "the water sound stops";

    // The hidden spray of the earlier pick-up goes when the shower is taken again.
    down(home);
    EXPECT_EQ(particleSystems().size(), 1u);
    EXPECT_TRUE(spa.sprayParticles->isVisible());
}

}  // namespace
