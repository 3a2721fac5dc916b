// MonkeyRunner: plays N random events on the virtual clock (taps and drags anywhere, presses on
// the screen's buttons, drags from its pictures, two and three fingers at once, a finger that
// begins again without ending, background and foreground, waits, now and then a drawn frame) and
// checks the scene's bounds after each one. The same seed plays the same game. The run is recorded
// as a script too, kept in the state folder on a breach or a crash, so that the fault replays
// from its events alone.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/image.h"
#include "platform/common/session_keeper.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/monkey_checks.h"

namespace platform {

/// Exit status when a bound is broken (after "monkey: seed S event E: what" on stderr).
inline constexpr int kMonkeyBreachExit = 3;
/// Environment variable that sets the node bound for a run (a count from 1), so that a test can
/// see a breach reported; unset, the default bound holds.
inline constexpr const char* kMonkeyMaxNodesVariable = "GLOWPARLOUR_MONKEY_MAX_NODES";

class MonkeyRunner : public HeadlessRunner {
public:
    explicit MonkeyRunner(const AppOptions& options);

    /// The headless runner's services, with the particles seeded from the monkey's seed.
    bool installServices() override;
    /// Runs the events. 0 when every check held (a summary on stdout); kMonkeyBreachExit on a
    /// breach; 2 when the final dump cannot be written or kMonkeyMaxNodesVariable is not a count.
    int run() override;

private:
    enum class EventKind { TapPoint, TapButton, DragPicture, DragPoint, Fingers, BeginAgain, Background, Wait, Draw };

    EventKind pickEvent();
    void playEvent(EventKind kind);
    void tap(engine::Vec2 at);
    void drag(engine::Vec2 from, engine::Vec2 to);
    void fingers();
    void beginAgain();
    void drawFrame();
    void frames(int count);
    void enterBackground();
    void enterForeground();
    /// Keeps the recording so far for a bug report, and says where.
    void keepSession(const std::string& breach);

    /// n in lo..hi, from our own generator (the same on every standard library).
    int between(int lo, int hi);
    engine::Vec2 anyPoint();
    /// One of `points` (not empty).
    engine::Vec2 anyOf(const std::vector<engine::Vec2>& points);
    int anyTouchId() { return between(0, 2); }

    AppOptions options_;
    std::mt19937 random_;
    bool background_ = false;
    engine::Image frame_;
    MonkeyBounds bounds_;
    MonkeyCounts most_;
    /// Events that ended on each screen.
    std::map<std::string, long long> screens_;
    std::unique_ptr<SessionKeeper> session_;
    std::map<std::string, bool> settingsAtStart_;
};

}  // namespace platform
