// PNG cost of a window-sized frame (the model frame) at 768 x 1024 and 1536 x 2048: encoding
// alone (libpng's and the fast encoder that saves use), and the whole atomic save to a file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/model_scene.h"
#include "engine/render/compositor.h"
#include "engine/render/png_deflate_encoder.h"
#include "engine/render/png_writer.h"

namespace {

// Renders one model frame per benchmark before its timed loop, so the loops measure PNG work
// alone. The pictures behind the frame are built on the first call and kept for later ones. The
// two encoding benchmarks also report the size of their output, so speed can be weighed against
// compression, while the third goes through the file system.
engine::Image modelFrame(int w, int h) {
    static const bench::ModelParts parts = bench::makeModelParts();
    bench::ModelScene model = bench::makeModelScene(parts, w, h);
    engine::Image frame(w, h);
    engine::drawScene(*model.scene, frame);
    return frame;
}

void BM_EncodePng(benchmark::State& state) {
    engine::Image frame = modelFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = engine::encodePng(frame);
        // A failed encode counts as 0 bytes, so it shows up in the png_bytes counter.
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void BM_EncodePngFast(benchmark::State& state) {
    engine::Image frame = modelFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = engine::encodePngFast(frame);
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void BM_SavePngFile(benchmark::State& state) {
    engine::Image frame = modelFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The process id keeps two runs at the same time from writing to one file; each iteration
    // saves over the last.
    const std::string path = "/tmp/glow-png-bench-" + std::to_string(::getpid()) + ".png";
    for (auto _ : state) {
        // Marks the run as failed, so a save that gave up early is not reported as a fast one.
        if (!engine::writePngFile(frame, path)) state.SkipWithError("save failed");
    }
    std::remove(path.c_str());
}

BENCHMARK(BM_EncodePng)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngFast)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePngFile)->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
