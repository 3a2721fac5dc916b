// Damage tracking against the real screens: every screen the scene manager can show is played
// with long random sequences of taps, drags and waits on the virtual clock, and after every frame
// the damage-tracked frame must equal a fresh full redraw of the same scene, pixel for pixel.
// Navigation the taps cause is followed, so screen switches are checked too.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>

#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "game/common/scene_manager.h"
#include "tests/game/app/game_test_fixture.h"

namespace {

struct ScreenCase {
    const char* name;
    void (*show)();
};

const ScreenCase kScreens[] = {
    {"title", game::SceneManager::OnMainMenu},   {"spa", game::SceneManager::goFaceSpa},
    {"make-up", game::SceneManager::goMakeover}, {"dress-up", game::SceneManager::goDressup},
    {"certificate", game::SceneManager::goCertificate},
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kFramesPerRun = 300;
#else
constexpr int kFramesPerRun = 1500;
#endif

struct WindowCase {
    int width, height;
    int frames;  // a large window's full redraws cost more: fewer frames, the same kinds of play
};

// The largest window gets a fifth of the frames: 300 of 1500, or 60 of 300 under the address
// sanitizer.
const WindowCase kWindows[] = {{768, 1024, kFramesPerRun}, {640, 1136, kFramesPerRun}, {1536, 2048, kFramesPerRun / 5}};

// GoogleTest finds these by argument-dependent lookup, so they must stay in the namespace of the
// two structs.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.width << " x " << c.height; }

/// Plays the running game and checks every composed frame against a full redraw.
class FrameChecker {
public:
    FrameChecker(int width, int height) : composer_(width, height), full_(width, height) {}

    // Runs as the controller's frame drawer. composer_ carries its image from call to call, while
    // full_ is drawn from the whole scene each time, so a change the damage missed shows up as a
    // difference. After the first mismatch frames are only counted, which keeps the earliest
    // report.
    void check(engine::Scene& scene) {
        ++frames_;
        if (!firstMismatch_.empty()) return;
        composer_.compose(scene);
        if (!composer_.damage().empty()) ++damagedFrames_;
        engine::drawScene(scene, full_);
        const engine::Image& kept = composer_.frame();
        // One comparison of the whole image settles a matching frame; the search by pixel, four
        // bytes each, runs only to name the first differing place in row order.
        if (std::memcmp(kept.pixels.data(), full_.pixels.data(), kept.pixels.size()) == 0) return;
        for (int y = 0; y < kept.height; ++y)
            for (int x = 0; x < kept.width; ++x)
                if (std::memcmp(kept.row(y) + x * 4, full_.row(y) + x * 4, 4) != 0) {
                    firstMismatch_ = "frame " + std::to_string(frames_) + ": pixel (" + std::to_string(x) + ", " +
                                     std::to_string(y) + ") differs from a full redraw";
                    return;
                }
    }
    const std::string& firstMismatch() const { return firstMismatch_; }
    int frames() const { return frames_; }
    int damagedFrames() const { return damagedFrames_; }

private:
    engine::FrameComposer composer_;
    engine::Image full_;
    int frames_ = 0, damagedFrames_ = 0;
    std::string firstMismatch_;
};

class DamageVersusFullRedraw : public game_test::CleanGameTest,
                               public ::testing::WithParamInterface<std::tuple<ScreenCase, WindowCase>> {};

TEST_P(DamageVersusFullRedraw, EveryFrameOfARandomPlayMatchesAFullRedraw) {
    const auto [screen, window] = GetParam();
    useWindow(static_cast<float>(window.width), static_cast<float>(window.height));
    ASSERT_TRUE(launch());
    auto& controller = engine::SceneController::instance();
    FrameChecker checker(window.width, window.height);
    // The drawer holds a reference to the local checker, while the controller is a shared
    // instance, so it has to be taken out again once the play ends.
    controller.setFrameDrawer([&](engine::Scene& scene) { checker.check(scene); });
    frames();
    engine::Layer* before = runningScreen();
    screen.show();
    frames();
    // The title is exempt because it may already be the running screen after launch; each other
    // case must have replaced the layer seen before show().
    if (std::string(screen.name) != "title") {
        ASSERT_NE(runningScreen(), before) << screen.name << " did not show";
    }

    // The seed depends only on the case, so a failing case can be run again with the same play:
    // the title at width 768 gives 768 * 31 + 5 = 23813. The five names differ in length, so
    // screens sharing a window get different seeds.
    std::mt19937 random(static_cast<unsigned>(window.width * 31 + std::strlen(screen.name)));
    auto& touches = controller.getTouchDispatcher();
    auto point = [&] {
        // The braces fix the order of evaluation: x takes its random number before y.
        return engine::Vec2{std::uniform_real_distribution<float>(0, static_cast<float>(window.width))(random),
                            std::uniform_real_distribution<float>(0, static_cast<float>(window.height))(random)};
    };
    // The limit is tested between actions, so the last one may run past it, a wait by up to 89
    // frames.
    while (checker.frames() < window.frames && checker.firstMismatch().empty()) {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0:
                tap(point());
                break;
            // A drag in a straight line, with a frame run after each touch event so that every
            // step is drawn and checked. From x 100 to 300 in 4 steps the moves go to 150, 200,
            // 250 and 300; the last move is at the end point, where the touch is then released.
            case 1: {
                const engine::Vec2 from = point(), to = point();
                const int steps = std::uniform_int_distribution<int>(2, 40)(random);
                touches.queueTouch(engine::TouchPhase::Began, 0, from);
                frames();
                for (int i = 1; i <= steps; ++i) {
                    const float t = static_cast<float>(i) / steps;
                    touches.queueTouch(engine::TouchPhase::Moved, 0,
                                       {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
                    frames();
                }
                touches.queueTouch(engine::TouchPhase::Ended, 0, to);
                frames();
                break;
            }
            case 2:
                frames(std::uniform_int_distribution<int>(1, 90)(random));
                break;
            default:
                // Back to the screen under test now and then, so a run does not wander off for good.
                screen.show();
                frames();
                break;
        }
    }
    controller.setFrameDrawer(nullptr);
    EXPECT_EQ(checker.firstMismatch(), "");
    // These two guard against an empty pass: a play in which nothing was ever damaged proves
    // nothing, and one with damage in every frame would match the full redraw without saving any
    // work.
    EXPECT_GT(checker.damagedFrames(), 0);
    EXPECT_LT(checker.damagedFrames(), checker.frames()) << "still frames must compose nothing";
}

// GoogleTest takes only letters, digits and underscores in a case name, so "make-up" at 768 x 1024
// becomes "make_up_768x1024". The size keeps the names of one screen's cases distinct.
std::string caseName(const ::testing::TestParamInfo<std::tuple<ScreenCase, WindowCase>>& info) {
    std::string name = std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param).width) +
                       "x" + std::to_string(std::get<1>(info.param).height);
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

// Five screens times three windows make 15 cases, each with its own launch and its own checker.
INSTANTIATE_TEST_SUITE_P(Screens, DamageVersusFullRedraw,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kWindows)), caseName);

}  // namespace
