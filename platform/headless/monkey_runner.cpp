// The event mix of --monkey and its loop of play-then-check. Touches go through the touch
// dispatcher's queue like every other front end's. A crash or sanitizer report names the seed
// and event too, so a failing run can be replayed with the same --seed.
#include "platform/headless/monkey_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/render/compositor.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "platform/common/echoed_text.h"
#include "platform/headless/monkey_targets.h"
#include "platform/headless/scene_dump.h"

#if defined(__SANITIZE_ADDRESS__)
#define GLOW_MONKEY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOW_MONKEY_SANITIZED 1
#endif
#endif
#ifdef GLOW_MONKEY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace platform {

namespace {

constexpr double kFrameSeconds = 1.0 / kScriptFramesPerSecond;
/// Memory is read after this many events (screens and pictures loaded), or after a fifth of a
/// shorter run, and again at the end.
constexpr long long kWarmUpEvents = 2000;
/// Progress (with memory) goes to stderr every so many events.
constexpr long long kProgressEvents = 100000;
/// Resident memory is compared with the warm-up's every so many events.
constexpr long long kMemoryCheckEvents = 1000;
/// Growth allowed after warm-up. Runs of a million events stay within some 25 MiB of it (the
/// allocator's own ups and downs); a leak of a kilobyte per event passes it in 100,000 events.
/// Under the sanitizers freed memory is held back in quarantine (256 MiB at most) on top.
#ifdef GLOW_MONKEY_SANITIZED
constexpr long long kMaxGrowthKiB = (96 + 256) * 1024;
#else
constexpr long long kMaxGrowthKiB = 96 * 1024;
#endif

// Read by the crash report, which may run in a signal handler: plain numbers only.
volatile std::sig_atomic_t gReportReady = 0;
unsigned long long gSeed = 0;
volatile unsigned long long gEvent = 0;

void writeNumber(unsigned long long n) {
    char digits[24];
    int i = sizeof digits;
    do {
        digits[--i] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n && i > 0);
    [[maybe_unused]] auto ignored = write(STDERR_FILENO, digits + i, sizeof digits - i);
}

void writeText(const char* text) { [[maybe_unused]] auto ignored = write(STDERR_FILENO, text, std::strlen(text)); }

/// "monkey: seed S event E: crashed" with async-signal-safe calls only.
void reportCrash() {
    if (!gReportReady) return;
    writeText("monkey: seed ");
    writeNumber(gSeed);
    writeText(" event ");
    writeNumber(gEvent);
    writeText(": crashed (see the report above or below)\n");
}

#ifndef GLOW_MONKEY_SANITIZED
void onFatalSignal(int signal) {
    reportCrash();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

void installCrashReport() {
#ifdef GLOW_MONKEY_SANITIZED
    // The sanitizers own the fatal signals; they call this before they exit.
    __sanitizer_set_death_callback(reportCrash);
#else
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, onFatalSignal);
#endif
    gReportReady = 1;
}

void queueTouch(engine::TouchPhase phase, int id, engine::Vec2 at) {
    engine::SceneController::instance().getTouchDispatcher().queueTouch(phase, id, at);
}

engine::Vec2 lerp(engine::Vec2 a, engine::Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

/// A node bound other than the default, from the environment: the tests set it low to see a
/// breach reported. False (with a message) when it is set to something that is not a count.
bool nodeBoundFromEnvironment(std::size_t& bound) {
    const char* text = std::getenv(kMonkeyMaxNodesVariable);
    if (text == nullptr) return true;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno == ERANGE || value == 0) {
        std::fprintf(stderr, "glowparlour: %s needs a whole number from 1, got %s\n", kMonkeyMaxNodesVariable,
                     echoedText(text).c_str());
        return false;
    }
    bound = static_cast<std::size_t>(value);
    return true;
}

}  // namespace

MonkeyRunner::MonkeyRunner(const AppOptions& options)
    : HeadlessRunner(options, Script{}), options_(options), random_(static_cast<std::mt19937::result_type>(options.monkeySeed)) {}

bool MonkeyRunner::installServices() {
    if (!HeadlessRunner::installServices()) return false;
    engine::ParticleSystem::seedRandom(static_cast<unsigned>(options_.monkeySeed));
    // A million events log millions of lines; dumps still show the recent ones.
    engine::setLogSink(nullptr);
    return true;
}

int MonkeyRunner::between(int lo, int hi) {
    const auto span = static_cast<std::uint32_t>(hi - lo + 1);
    return lo + static_cast<int>(random_() % span);
}

engine::Vec2 MonkeyRunner::anyPoint() {
    const engine::Size win = engine::SceneController::instance().getWinSize();
    const auto unit = [&] { return static_cast<float>(random_()) / 4294967296.0f; };
    return {unit() * win.width, unit() * win.height};
}

engine::Vec2 MonkeyRunner::anyOf(const std::vector<engine::Vec2>& points) {
    return points[static_cast<std::size_t>(between(0, static_cast<int>(points.size()) - 1))];
}

void MonkeyRunner::frames(int count) {
    for (int i = 0; i < count; ++i) engine::SceneController::instance().mainLoop(kFrameSeconds);
}

MonkeyRunner::EventKind MonkeyRunner::pickEvent() {
    // Put away: only time passes until the game comes back.
    if (background_) return EventKind::Background;
    struct Weighted {
        EventKind kind;
        int weight;
    };
    static constexpr Weighted kMix[] = {
        {EventKind::TapButton, 30}, {EventKind::TapPoint, 16},  {EventKind::DragPicture, 14},
        {EventKind::DragPoint, 6},  {EventKind::Fingers, 10},   {EventKind::BeginAgain, 5},
        {EventKind::Background, 3}, {EventKind::Wait, 15},      {EventKind::Draw, 1},
    };
    int total = 0;
    for (const Weighted& w : kMix) total += w.weight;
    int roll = between(0, total - 1);
    for (const Weighted& w : kMix) {
        if (roll < w.weight) return w.kind;
        roll -= w.weight;
    }
    return EventKind::Wait;
}

void MonkeyRunner::playEvent(EventKind kind) {
    switch (kind) {
        case EventKind::TapPoint: tap(anyPoint()); break;
        case EventKind::TapButton: {
            const MonkeyTargets targets = findMonkeyTargets();
            tap(targets.buttons.empty() ? anyPoint() : anyOf(targets.buttons));
            break;
        }
        case EventKind::DragPicture: {
            const MonkeyTargets targets = findMonkeyTargets();
            const engine::Vec2 from = targets.pictures.empty() ? anyPoint() : anyOf(targets.pictures);
            drag(from, anyPoint());
            break;
        }
        case EventKind::DragPoint: drag(anyPoint(), anyPoint()); break;
        case EventKind::Fingers: fingers(); break;
        case EventKind::BeginAgain: beginAgain(); break;
        case EventKind::Background:
            if (!background_) {
                engine::Application::instance()->applicationDidEnterBackground();
                background_ = true;
            } else if (between(0, 1) == 0) {
                engine::Application::instance()->applicationWillEnterForeground();
                background_ = false;
            }
            frames(between(1, 60));
            break;
        case EventKind::Wait: frames(between(1, 60)); break;
        case EventKind::Draw: drawFrame(); break;
    }
}

void MonkeyRunner::tap(engine::Vec2 at) {
    const int id = anyTouchId();
    queueTouch(engine::TouchPhase::Began, id, at);
    frames(between(1, 10));  // a quick tap or a long press
    queueTouch(engine::TouchPhase::Ended, id, at);
    frames(1);
}

void MonkeyRunner::drag(engine::Vec2 from, engine::Vec2 to) {
    const int id = anyTouchId();
    const int steps = between(3, 40);
    queueTouch(engine::TouchPhase::Began, id, from);
    frames(1);
    // Now and then the game is put away mid-drag: the finger's end never comes.
    const bool putAway = between(0, 29) == 0;
    for (int i = 1; i <= steps; ++i) {
        queueTouch(engine::TouchPhase::Moved, id, lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        frames(1);
        if (putAway && i == steps / 2) {
            engine::Application::instance()->applicationDidEnterBackground();
            background_ = true;
            return;
        }
    }
    queueTouch(engine::TouchPhase::Ended, id, to);
    frames(1);
}

void MonkeyRunner::fingers() {
    // Two or three fingers come down (in one frame or a few), wander together, and lift in any
    // order; now and then one is never lifted, as when the game is put away mid-gesture.
    const int count = between(2, 3);
    const MonkeyTargets targets = findMonkeyTargets();
    engine::Vec2 at[3];
    engine::Vec2 to[3];
    for (int id = 0; id < count; ++id) {
        // On a picture (a tool), on a button, or anywhere.
        const int aim = between(0, 2);
        at[id] = aim == 0 && !targets.pictures.empty() ? anyOf(targets.pictures)
                 : aim == 1 && !targets.buttons.empty() ? anyOf(targets.buttons)
                                                        : anyPoint();
        to[id] = anyPoint();
        queueTouch(engine::TouchPhase::Began, id, at[id]);
        if (between(0, 1) == 0) frames(1);
    }
    const int steps = between(1, 30);
    for (int i = 1; i <= steps; ++i) {
        for (int id = 0; id < count; ++id) {
            queueTouch(engine::TouchPhase::Moved, id, lerp(at[id], to[id], static_cast<float>(i) / static_cast<float>(steps)));
        }
        frames(1);
    }
    int order[3] = {0, 1, 2};
    for (int i = count - 1; i > 0; --i) std::swap(order[i], order[between(0, i)]);
    for (int i = 0; i < count; ++i) {
        const int id = order[i];
        if (between(0, 9) == 0) continue;  // left down
        queueTouch(between(0, 9) == 0 ? engine::TouchPhase::Cancelled : engine::TouchPhase::Ended, id, to[id]);
        if (between(0, 1) == 0) frames(1);
    }
    frames(1);
}

void MonkeyRunner::beginAgain() {
    // A finger whose end was lost begins again elsewhere, then moves and ends normally.
    const int id = anyTouchId();
    const engine::Vec2 first = anyPoint();
    const engine::Vec2 second = anyPoint();
    queueTouch(engine::TouchPhase::Began, id, first);
    frames(between(1, 5));
    queueTouch(engine::TouchPhase::Began, id, second);
    frames(1);
    queueTouch(engine::TouchPhase::Moved, id, lerp(second, first, 0.5f));
    frames(1);
    queueTouch(engine::TouchPhase::Ended, id, lerp(second, first, 0.5f));
    frames(1);
}

void MonkeyRunner::drawFrame() {
    const engine::Size win = engine::SceneController::instance().getWinSize();
    if (frame_.width != static_cast<int>(win.width) || frame_.height != static_cast<int>(win.height)) {
        frame_ = engine::Image(static_cast<int>(win.width), static_cast<int>(win.height));
    }
    if (const engine::Scene* scene = engine::SceneController::instance().getRunningScene()) engine::drawScene(*scene, frame_);
    frames(1);
}

int MonkeyRunner::run() {
    if (!nodeBoundFromEnvironment(bounds_.maxNodes)) return 2;
    gSeed = options_.monkeySeed;
    installCrashReport();
    long long warmKiB = residentKiB();
    const long long warmUpEvent = std::min(kWarmUpEvents, std::max(1LL, options_.monkeyEvents / 5));
    for (long long event = 1; event <= options_.monkeyEvents; ++event) {
        gEvent = static_cast<unsigned long long>(event);
        playEvent(pickEvent());
        MonkeyCounts counts;
        const std::string breach = checkMonkeyBounds(bounds_, counts);
        if (!breach.empty()) {
            std::fprintf(stderr, "monkey: seed %llu event %lld: %s\n", options_.monkeySeed, event, breach.c_str());
            return kMonkeyBreachExit;
        }
        most_.nodes = std::max(most_.nodes, counts.nodes);
        most_.textures = std::max(most_.textures, counts.textures);
        most_.touchListeners = std::max(most_.touchListeners, counts.touchListeners);
        ++screens_[runningScreenName()];
        if (event == warmUpEvent) warmKiB = residentKiB();
        if (event > warmUpEvent && event % kMemoryCheckEvents == 0) {
            const long long nowKiB = residentKiB();
            if (nowKiB > warmKiB + kMaxGrowthKiB) {
                std::fprintf(stderr,
                             "monkey: seed %llu event %lld: resident memory grew from %lld KiB after warm-up to "
                             "%lld KiB (bound: %lld KiB more)\n",
                             options_.monkeySeed, event, warmKiB, nowKiB, kMaxGrowthKiB);
                return kMonkeyBreachExit;
            }
        }
        if (event % kProgressEvents == 0) {
            std::fprintf(stderr, "monkey: seed %llu event %lld: %lld KiB resident\n", options_.monkeySeed, event, residentKiB());
        }
    }
    const long long endKiB = residentKiB();
    if (!options_.monkeyDumpPath.empty()) {
        std::string why;
        if (!makeParentDirectory(options_.monkeyDumpPath) ||
            !engine::writeFileAtomically(options_.monkeyDumpPath, makeSceneDump().toText(), &why)) {
            std::fprintf(stderr, "glowparlour: cannot write dump file %s%s\n", echoedText(options_.monkeyDumpPath).c_str(),
                         why.empty() ? "" : (": " + echoedReason(why)).c_str());
            return 2;
        }
    }
    std::string visited;
    for (const auto& [screen, events] : screens_) {
        visited += (visited.empty() ? "" : ", ") + (screen.empty() ? std::string("(none)") : screen) + " " + std::to_string(events);
    }
    std::printf("monkey: seed %llu: %lld events passed; at most %zu nodes, %zu textures, %zu touch listeners; "
                "%lld KiB resident after warm-up, %lld KiB at the end; events per screen: %s\n",
                options_.monkeySeed, options_.monkeyEvents, most_.nodes, most_.textures, most_.touchListeners, warmKiB,
                endKiB, visited.c_str());
    return 0;
}

}  // namespace platform
