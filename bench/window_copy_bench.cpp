// What drawing a frame into the desktop window's surface costs (an XRGB8888 buffer, as X11's),
// with the frame held in R, G, B, A (converted: red and blue exchanged on the way) and in the
// window's own B, G, R, A (a copy), beside a plain memcpy; and a window fitted down, scaled into a
// box and converted against scaled straight into the surface. Whole 1536 x 2048 frames and the
// spa's typical damaged box (400 x 300).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/image_scaler.h"
#include "engine/render/pixel_order.h"
#include "platform/desktop/pixel_conversion.h"

namespace {

constexpr int kWidth = 1536, kHeight = 2048;
// The fitted window of the 1536 x 2048 game on a 1280 x 1200 screen.
constexpr int kFittedWidth = 864, kFittedHeight = 1152;

engine::Image noiseFrame() {
    std::mt19937 random(1);
    engine::Image frame(kWidth, kHeight);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = i % 4 == 3 ? 255 : random() & 0xff;
    return frame;
}

struct Box {
    int width, height;
};

Box boxOf(const benchmark::State& state) {
    return state.range(0) == 0 ? Box{kWidth, kHeight} : Box{400, 300};
}

void labelled(benchmark::State& state, Box box) {
    state.SetLabel(box.width == kWidth ? "whole frame" : "400 x 300 box");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * box.width * box.height * 4);
}

void BM_IntoXrgbWindow(benchmark::State& state, engine::PixelOrder order) {
    const engine::Image frame = noiseFrame();
    std::vector<uint8_t> surface(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const Box box = boxOf(state);
    for (auto _ : state) {
        platform::convertFramePixels(box.width, box.height, order, frame.pixels.data(), kWidth * 4,
                                     SDL_PIXELFORMAT_RGB888, surface.data(), kWidth * 4);
        benchmark::DoNotOptimize(surface.data());
    }
    labelled(state, box);
}
BENCHMARK_CAPTURE(BM_IntoXrgbWindow, convertedFromRgba, engine::PixelOrder::Rgba)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_IntoXrgbWindow, copiedFromBgra, engine::PixelOrder::Bgra)->Arg(0)->Arg(1);

void BM_MemcpyFloor(benchmark::State& state) {
    const engine::Image frame = noiseFrame();
    std::vector<uint8_t> surface(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const Box box = boxOf(state);
    for (auto _ : state) {
        for (int y = 0; y < box.height; ++y)
            std::memcpy(surface.data() + static_cast<std::size_t>(y) * kWidth * 4, frame.row(y),
                        static_cast<std::size_t>(box.width) * 4);
        benchmark::DoNotOptimize(surface.data());
    }
    labelled(state, box);
}
BENCHMARK(BM_MemcpyFloor)->Arg(0)->Arg(1);

// The fitted window: the whole scale, or the scale of a damaged box (a quarter of each side).
engine::PixelBox scaledBoxOf(const benchmark::State& state) {
    return state.range(0) == 0 ? engine::PixelBox{0, 0, kFittedWidth, kFittedHeight}
                               : engine::PixelBox{300, 400, 300 + kFittedWidth / 4, 400 + kFittedHeight / 4};
}

void BM_ScaledAndConvertedFromRgba(benchmark::State& state) {
    const engine::Image frame = noiseFrame();
    std::vector<uint8_t> surface(static_cast<std::size_t>(kFittedWidth) * kFittedHeight * 4);
    engine::Image scaled;
    const engine::PixelBox box = scaledBoxOf(state);
    for (auto _ : state) {
        engine::scaleBox(frame, kFittedWidth, kFittedHeight, box, scaled);
        platform::convertFramePixels(scaled.width, scaled.height, engine::PixelOrder::Rgba, scaled.pixels.data(),
                                     scaled.width * 4, SDL_PIXELFORMAT_RGB888,
                                     surface.data() + (static_cast<std::size_t>(box.top) * kFittedWidth + box.left) * 4,
                                     kFittedWidth * 4);
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetLabel(state.range(0) == 0 ? "whole window" : "a quarter box");
}
BENCHMARK(BM_ScaledAndConvertedFromRgba)->Arg(0)->Arg(1);

void BM_ScaledStraightIntoTheWindowFromBgra(benchmark::State& state) {
    const engine::Image frame = noiseFrame();
    std::vector<uint8_t> surface(static_cast<std::size_t>(kFittedWidth) * kFittedHeight * 4);
    const engine::PixelBox box = scaledBoxOf(state);
    for (auto _ : state) {
        engine::scaleBoxInto(frame, kFittedWidth, kFittedHeight, box,
                             surface.data() + (static_cast<std::size_t>(box.top) * kFittedWidth + box.left) * 4,
                             kFittedWidth * 4);
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetLabel(state.range(0) == 0 ? "whole window" : "a quarter box");
}
BENCHMARK(BM_ScaledStraightIntoTheWindowFromBgra)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
