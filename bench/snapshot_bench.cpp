// Snapshot cost on the model frame at 768 x 1024 and 1536 x 2048: the capture (the scene drawn
// into a render target) plus the whole save (encode, temporary file, sync, rename); the part of it
// the main thread pays when the picture saver writes on its worker; and the frame loop around a
// capture, with its longest frame beside the one-frame budget, for the worker saver and for a save
// on the main thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/model_scene.h"
#include "engine/base/paths.h"
#include "engine/render/compositor.h"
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

/// The capture as a camera press makes it: a window-sized target, the whole scene drawn into it.
std::shared_ptr<engine::RenderTarget> capture(const engine::Node& scene, int w, int h) {
    auto target = engine::RenderTarget::createWithPixels(engine::pngSaver().reusableImage(w, h));
    target->setPosition(w / 2.0f, h / 2.0f);
    target->begin();
    target->drawNode(scene);
    target->end();
    return target;
}

/// The capture handed to the saver, its pixels moved rather than copied, as the game does.
std::shared_ptr<engine::PngSaveJob> saveCapture(const engine::Node& scene, int w, int h) {
    return engine::pngSaver().save(capture(scene, w, h)->takeImage(),
                                   engine::joinPath(engine::writableDirectory(), kFileName));
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// Capture plus the complete save, all on the calling thread.
void BM_CaptureAndSave(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    ScratchWritableDirectory dir;
    if (!dir.ok()) return state.SkipWithError("no scratch directory");
    engine::installPngSaver(std::make_unique<engine::PngSaver>(engine::PngSaver::Mode::Immediate));
    bench::ModelScene model = bench::makeModelScene(parts(), w, h);
    for (auto _ : state) {
        auto job = saveCapture(*model.scene, w, h);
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
    engine::installPngSaver(std::make_unique<engine::PngSaver>(engine::PngSaver::Mode::Background));
    bench::ModelScene model = bench::makeModelScene(parts(), w, h);
    for (auto _ : state) {
        saveCapture(*model.scene, w, h);
        state.PauseTiming();
        engine::pngSaver().waitUntilIdle();
        state.ResumeTiming();
    }
    engine::installPngSaver(nullptr);
}

/// The frame loop (timers, then the frame composed as a front end draws it) with a capture in one
/// frame, run until the save has finished and a few frames more. Reports the longest frame of all
/// captures, the typical (median) longest frame of one capture, the median frame, and the budget
/// of one frame at 60 frames a second. range(2): 0 the worker saver, 1 the save on the main thread.
void BM_LongestFrameDuringCapture(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool onMainThread = state.range(2) == 1;
    ScratchWritableDirectory dir;
    if (!dir.ok()) return state.SkipWithError("no scratch directory");
    engine::installPngSaver(std::make_unique<engine::PngSaver>(onMainThread ? engine::PngSaver::Mode::Immediate
                                                                            : engine::PngSaver::Mode::Background));
    const std::string path = engine::joinPath(engine::writableDirectory(), kFileName);

    auto& controller = engine::SceneController::instance();
    controller.reset();
    controller.setView(engine::View::create("bench", {static_cast<float>(w), static_cast<float>(h)}));
    bench::ModelScene model = bench::makeModelScene(parts(), w, h);
    engine::Image frame(w, h);
    controller.setFrameDrawer([&frame](engine::Scene& scene) { engine::drawScene(scene, frame); });
    controller.runWithScene(model.scene);
    for (int i = 0; i < 5; ++i) controller.mainLoop(1.0 / 60.0);  // resampled copies settle

    auto captureSession = [&] {
        model.scene->scheduleOnce(
            "capture", [scene = model.scene.get(), w, h](float) { saveCapture(*scene, w, h); }, 0.0f);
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
    controller.reset();
    engine::installPngSaver(nullptr);
}

BENCHMARK(BM_CaptureAndSave)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureOnTheMainThread)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestFrameDuringCapture)
    ->ArgNames({"w", "h", "saveOnMainThread"})
    ->Args({768, 1024, 0})
    ->Args({1536, 2048, 0})
    ->Args({768, 1024, 1})
    ->Args({1536, 2048, 1})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
