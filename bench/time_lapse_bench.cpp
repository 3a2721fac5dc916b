// The time-lapse's cost and size over the demo's whole play-through (demo/playthrough.script at
// 768 x 1024), played in process through the headless runner with every frame composed as the
// desktop window composes it: each frame's work time (input, game, compose and, when on, the
// time-lapse's sampling) with the time-lapse off and on (its worker compressing as on the desktop,
// given the idle time between frames that a real 60 Hz loop leaves it), the worst and median
// frame of each, and the APNG the play-through leaves. Each run is a process of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/view.h"
#include "engine/services/services.h"
#include "game/app/app_init.h"
#include "platform/common/app_options.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/script.h"

namespace {

struct Figures {
    double medianMs = 0;
    double worstMs = 0;
    double p99Ms = 0;
    long long frames = 0;
    long long overBudget = 0;
    long long apngBytes = 0;
    int apngFrames = 0;
    int skipped = 0;
};

/// Plays the demo in this process (a child's); false when it fails.
bool playDemo(bool timeLapse, const std::string& dir, Figures& out) {
    if (::chdir(dir.c_str()) != 0) return false;
    engine::setLogSink(nullptr);
    const std::vector<std::string> args = {"--headless", "--device", "ipad", "--data-dir", dir + "/data",
                                           "--assets", GLOW_ASSETS_DIR, "--script", GLOW_PLAYTHROUGH_SCRIPT};
    const platform::ParsedOptions parsed = platform::parseAppOptions(args, GLOW_ASSETS_DIR);
    if (!parsed.ok()) return false;
    std::string error;
    auto script = platform::loadScript(parsed.options.scriptPath, error);
    if (!script) return false;
    platform::HeadlessRunner runner(parsed.options, std::move(*script));
    std::vector<double> seconds;
    seconds.reserve(8000);
    runner.measureFrames(timeLapse, [&seconds](double s) {
        seconds.push_back(s);
        // The idle part of a real frame, in which the worker compresses.
        engine::timeLapse().waitUntilIdle();
    });
    if (!runner.installServices()) return false;
    engine::installTimeLapse(std::make_unique<engine::TimeLapseRecorder>(engine::TimeLapseRecorder::Mode::Background));
    glowparlourAppInit(nullptr, nullptr);
    engine::Application* app = engine::Application::instance();
    if (!app) return false;
    app->initContextAttributes();
    const engine::Size window{768, 1024};
    if (!runner.openSurface(window)) return false;
    engine::SceneController::instance().setView(engine::View::create("Glow Parlour", window));
    app->applicationDidFinishLaunching();
    if (runner.run() != 0) return false;
    engine::timeLapse().waitForApng();

    std::sort(seconds.begin(), seconds.end());
    if (seconds.empty()) return false;
    out.frames = static_cast<long long>(seconds.size());
    out.medianMs = seconds[seconds.size() / 2] * 1000;
    out.p99Ms = seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)] * 1000;
    out.worstMs = seconds.back() * 1000;
    out.overBudget = std::count_if(seconds.begin(), seconds.end(), [](double s) { return s > 1.0 / 60.0; });
    if (const auto apng = engine::timeLapse().apng()) {
        out.apngBytes = static_cast<long long>(apng->size());
        out.apngFrames = engine::timeLapse().frameCount();
    }
    out.skipped = engine::timeLapse().skippedSamples();
    return true;
}

bool runInChild(bool timeLapse, Figures& out) {
    char pattern[] = "/tmp/glow-timelapse-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return false;
    const std::string dir = pattern;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        Figures figures;
        const bool ok = playDemo(timeLapse, dir, figures);
        if (ok && ::write(pipeEnds[1], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) _exit(2);
        _exit(ok ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    const bool read = ::read(pipeEnds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    ::close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The sampling's own cost on the frame loop: offerFrame of a composed `w` x `h` frame (the block
/// scaling and the hand-over to the worker), median and worst of 40, in ms.
void samplingCost(int w, int h) {
    engine::Image frame(w, h);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    engine::TimeLapseRecorder recorder(engine::TimeLapseRecorder::Mode::Background);
    std::vector<double> ms;
    recorder.start(0);
    for (int i = 0; i < 40; ++i) {
        const double now = i * 0.5;
        const auto start = std::chrono::steady_clock::now();
        recorder.offerFrame(frame, now);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        recorder.waitUntilIdle();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("sampling a %dx%d frame on the frame loop: median %.2f ms, worst %.2f ms\n", w, h, ms[ms.size() / 2],
                ms.back());
}

}  // namespace

int main() {
    std::printf("\nThe time-lapse over the demo's play-through at 768x1024, every frame composed as the window does\n"
                "(frame work in ms: input, game, compose, and the time-lapse's sampling when on; budget 16.7 ms):\n");
    std::printf("%-14s %7s %7s %7s %7s %6s | %10s %7s %8s\n", "time-lapse", "frames", "median", "p99", "worst", "over",
                "APNG bytes", "frames", "skipped");
    bool ok = true;
    for (const bool on : {false, true}) {
        Figures f;
        if (!runInChild(on, f)) {
            std::printf("%-14s the play-through failed (run make demo to see why)\n", on ? "on" : "off");
            ok = false;
            continue;
        }
        if (on) {
            std::printf("%-14s %7lld %7.2f %7.2f %7.2f %6lld | %10lld %7d %8d\n", "on", f.frames, f.medianMs, f.p99Ms,
                        f.worstMs, f.overBudget, f.apngBytes, f.apngFrames, f.skipped);
        } else {
            std::printf("%-14s %7lld %7.2f %7.2f %7.2f %6lld | %10s %7s %8s\n", "off", f.frames, f.medianMs, f.p99Ms,
                        f.worstMs, f.overBudget, "-", "-", "-");
        }
    }
    samplingCost(768, 1024);
    samplingCost(1536, 2048);
    return ok ? 0 : 1;
}
