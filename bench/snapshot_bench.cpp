// Snapshot cost on the model frame at 768 x 1024 and 1536 x 2048: the capture (the scene drawn
// into a render target as a camera press draws it: the toolbar left out, a title added) plus the
// whole save (encode, temporary file, sync, rename); the part of it the main thread pays when the
// picture saver writes on its worker; and the frame loop around a capture (frames composed with
// damage tracking, as the desktop composes them), with its longest frame beside the one-frame
// budget, for the worker saver and for a save on the main thread. The capture starts from the
// frame on screen, as the desktop's does; "frame:0" rows draw it whole, as before, for comparison.
// Also the copy that keeping the finish's snapshot for the certificate adds to its save.
// The end of the run prints the capture's figures beside the budget with PASS or MISS.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/model_scene.h"
#include "engine/base/paths.h"
#include "engine/render/frame_composer.h"
#include "engine/render/png_writer.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/view.h"
#include "engine/scene/render_target.h"
#include "engine/services/png_saver.h"
#include "engine/services/services.h"

namespace {

constexpr const char* kFileName = "IMAGE.png";
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

const bench::ModelParts& parts() {
    static const bench::ModelParts p = bench::makeModelParts();
    return p;
}

/// A scratch writable directory for the run, removed afterwards.
class ScratchWritableDirectory {
public:
    ScratchWritableDirectory() {
        std::string pattern = "/tmp/glow-snapshot-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
        engine::setWritableDirectory(path_);
    }
    ~ScratchWritableDirectory() {
        engine::setWritableDirectory({});
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

/// What the camera press draws: every node of the scene but the last five small sprites (the
/// toolbar, hidden for the picture), and a title the screen does not show.
struct CaptureList {
    std::shared_ptr<engine::Sprite> title;
    std::vector<const engine::Node*> nodes;
};

CaptureList captureListOf(const bench::ModelScene& model, int w, int h) {
    CaptureList list;
    list.title = engine::Sprite::createWithTexture(parts().disc);
    list.title->setScale(w / 768.0f * 3, h / 1024.0f);
    list.title->setPosition(w * 0.5f, h * 0.9f);
    const auto& children = model.scene->getChildren();
    // The children: the background, six layers, twenty small sprites, the paint layer.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (i + 6 < children.size() || i + 1 == children.size()) list.nodes.push_back(children[i].get());
    list.nodes.push_back(list.title.get());
    return list;
}

/// The capture as a camera press makes it: a window-sized target, the list drawn into it.
std::shared_ptr<engine::RenderTarget> capture(const CaptureList& list, int w, int h) {
    auto target = engine::RenderTarget::createWithPixels(engine::pngSaver().reusableImage(w, h));
    target->setPosition(w / 2.0f, h / 2.0f);
    target->begin();
    target->drawNodes(list.nodes);
    target->end();
    return target;
}

/// The capture handed to the saver, its pixels moved rather than copied, as the game does.
std::shared_ptr<engine::PngSaveJob> saveCapture(const CaptureList& list, int w, int h) {
    return engine::pngSaver().save(capture(list, w, h)->takeImage(),
                                   engine::joinPath(engine::writableDirectory(), kFileName));
}

/// Figures for the summary at the end, by name.
std::map<std::string, double>& summary() {
    static std::map<std::string, double> figures;
    return figures;
}

/// A window of w x h showing the model scene through a damage-tracked frame, as the desktop does;
/// with `shown`, captures start from that frame.
struct ShownModel {
    bench::ModelScene model;
    engine::FrameComposer composer;
    ShownModel(int w, int h, bool shown) : model(bench::makeModelScene(parts(), w, h)), composer(w, h) {
        auto& controller = engine::SceneController::instance();
        controller.reset();
        controller.setView(engine::View::create("bench", {static_cast<float>(w), static_cast<float>(h)}));
        controller.setFrameDrawer([this](engine::Scene& scene) { composer.compose(scene); });
        if (shown) controller.setShownFrame(&composer);
        controller.runWithScene(model.scene);
        // Something moves every frame, as on a screen being played.
        engine::Node* mover = model.scene->getChildren()[8].get();
        model.scene->schedule("move", [mover](float) { mover->setRotation(mover->getRotation() + 3); }, 0.0f);
        for (int i = 0; i < 5; ++i) controller.mainLoop(1.0 / 60.0);  // resampled copies settle
    }
    ~ShownModel() { engine::SceneController::instance().reset(); }
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// Capture plus the complete save, all on the calling thread.
void BM_CaptureAndSave(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    ScratchWritableDirectory dir;
    if (!dir.ok()) return state.SkipWithError("no scratch directory");
    engine::installPngSaver(std::make_unique<engine::PngSaver>(engine::PngSaver::Mode::Immediate));
    ShownModel shown(w, h, true);
    const CaptureList list = captureListOf(shown.model, w, h);
    for (auto _ : state) {
        auto job = saveCapture(list, w, h);
        if (job->outcome() != engine::PngSaveJob::Outcome::Saved) state.SkipWithError("save failed");
    }
    engine::installPngSaver(nullptr);
}

/// What the main thread pays with the worker saver: the capture and the copy handed over. The
/// worker's writing is waited for outside the timing.
void BM_CaptureOnTheMainThread(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    ScratchWritableDirectory dir;
    if (!dir.ok()) return state.SkipWithError("no scratch directory");
    const bool fromFrame = state.range(2) == 1;
    engine::installPngSaver(std::make_unique<engine::PngSaver>(engine::PngSaver::Mode::Background));
    ShownModel shown(w, h, fromFrame);
    const CaptureList list = captureListOf(shown.model, w, h);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        saveCapture(list, w, h);
        times.push_back(millisecondsSince(start));
        state.PauseTiming();
        engine::pngSaver().waitUntilIdle();
        state.ResumeTiming();
    }
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    if (fromFrame)
        summary()["capture on the main thread " + std::to_string(w) + " x " + std::to_string(h)] =
            times[times.size() / 2];
    engine::installPngSaver(nullptr);
}

/// The frame loop (timers, then the frame composed as a front end draws it) with a capture in one
/// frame, run until the save has finished and a few frames more. Reports the longest frame of all
/// captures, the typical (median) longest frame of one capture, the median frame, and the budget
/// of one frame at 60 frames a second. range(2): 0 the worker saver, 1 the save on the main thread;
/// range(3): 1 the capture starts from the shown frame, 0 it draws every pixel.
void BM_LongestFrameDuringCapture(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool onMainThread = state.range(2) == 1;
    ScratchWritableDirectory dir;
    if (!dir.ok()) return state.SkipWithError("no scratch directory");
    engine::installPngSaver(std::make_unique<engine::PngSaver>(onMainThread ? engine::PngSaver::Mode::Immediate
                                                                            : engine::PngSaver::Mode::Background));
    const bool fromFrame = state.range(3) == 1;
    const std::string path = engine::joinPath(engine::writableDirectory(), kFileName);

    auto& controller = engine::SceneController::instance();
    ShownModel shown(w, h, fromFrame);
    const CaptureList list = captureListOf(shown.model, w, h);

    auto captureSession = [&] {
        shown.model.scene->scheduleOnce("capture", [&list, w, h](float) { saveCapture(list, w, h); }, 0.0f);
        std::vector<double> frames;
        int after = 0;
        // The capture comes in the second frame; then frames until the save is done, and five more.
        while (frames.size() < 2 || engine::pngSaver().state(path) == engine::SaveState::Busy || after++ < 5) {
            const auto start = std::chrono::steady_clock::now();
            controller.mainLoop(1.0 / 60.0);
            frames.push_back(millisecondsSince(start));
        }
        return frames;
    };
    // The first capture after launch also pays for a fresh window-sized block of pixels; later
    // ones reuse the block of the picture written before.
    const double firstCapture = captureSession()[1];

    std::vector<double> longestPerCapture, allFrames;
    for (auto _ : state) {
        const std::vector<double> frames = captureSession();
        longestPerCapture.push_back(*std::max_element(frames.begin(), frames.end()));
        allFrames.insert(allFrames.end(), frames.begin(), frames.end());
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double typicalFrame = median(allFrames);
    const double typicalLongest = median(longestPerCapture);
    state.counters["first_capture_frame_ms"] = firstCapture;
    state.counters["longest_frame_ms"] = *std::max_element(longestPerCapture.begin(), longestPerCapture.end());
    state.counters["capture_frame_ms"] = typicalLongest;
    state.counters["median_frame_ms"] = typicalFrame;
    state.counters["frame_budget_ms"] = kFrameBudgetMs;
    // How many frames' time the capture adds to its frame (median over the captures).
    state.counters["stall_frames"] = (typicalLongest - typicalFrame) / kFrameBudgetMs;
    if (fromFrame && !onMainThread)
        summary()["longest frame during a capture " + std::to_string(w) + " x " + std::to_string(h)] = typicalLongest;
    engine::installPngSaver(nullptr);
}

/// What keeping the finish's snapshot for the certificate adds to its save: the pixels a decode of
/// the file would give, for an opaque window-sized picture (a copy). On the saver's worker on the
/// desktop; on the main thread where saves are written there (headless runs, the browser).
void BM_KeptSnapshotReadBack(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    engine::Image picture(w, h);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i);
    for (auto _ : state) benchmark::DoNotOptimize(engine::pngReadBack(picture));
}

BENCHMARK(BM_KeptSnapshotReadBack)->Args({768, 1024})->Args({1536, 2048})->Args({3072, 4096})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureAndSave)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureOnTheMainThread)
    ->ArgNames({"w", "h", "frame"})
    ->Args({768, 1024, 1})
    ->Args({1536, 2048, 1})
    ->Args({768, 1024, 0})
    ->Args({1536, 2048, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestFrameDuringCapture)
    ->ArgNames({"w", "h", "saveOnMainThread", "frame"})
    ->Args({768, 1024, 0, 1})
    ->Args({1536, 2048, 0, 1})
    ->Args({768, 1024, 0, 0})
    ->Args({1536, 2048, 0, 0})
    ->Args({768, 1024, 1, 1})
    ->Args({1536, 2048, 1, 1})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary().empty()) return 0;
    // What the capture cost and what removed it: drawing the whole list into the target costs a
    // full redraw of the screen (the frame:0 rows); starting from the frame on screen leaves a copy
    // of it and a redraw of what differs (the toolbar's place and the title).
    std::printf("\nThe camera press (median), beside the budget of one frame at 60 frames a second:\n");
    for (const auto& [name, ms] : summary())
        std::printf("  %-42s %7.2f ms   budget %.1f ms   %s\n", name.c_str(), ms, kFrameBudgetMs,
                    ms <= kFrameBudgetMs ? "PASS" : "MISS");
    return 0;
}
