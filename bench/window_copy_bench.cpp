// What drawing a frame into the desktop window's surface costs (an XRGB8888 buffer, as X11's),
// with the frame held in R, G, B, A (converted: red and blue exchanged on the way) and in the
// window's own B, G, R, A (a copy), beside a plain memcpy; and a window fitted down, scaled into a
// box and converted against scaled straight into the surface. Whole 1536 x 2048 frames and the
// spa's typical damaged box (400 x 300). The copy in row bands on the worker pool, as the window
// does, beside one band. And, where an X display is reachable (desktop_window_bench runs it under
// its Xvfb), what the present alone costs a real window for the boxes the title's paging and the
// make-up screen present, wall time: SDL's (XShmPutImage and the XSync that waits for the
// server), and the window's own shared-memory image: its submit (what the frame loop pays) and its
// submit plus the wait for the server's report (the server's whole work, as SDL's).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/image_scaler.h"
#include "engine/render/pixel_order.h"
#include "platform/desktop/pixel_conversion.h"
#include "platform/desktop/row_bands.h"
#include "platform/desktop/x11_shm_presenter.h"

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

// A box as the window copies it: one band on the caller, or in row bands on the pool.
void BM_CopyIntoWindow(benchmark::State& state, bool banded) {
    const engine::Image frame = noiseFrame();
    std::vector<uint8_t> surface(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const Box box = state.range(0) == 0 ? Box{kWidth, kHeight} : Box{1248, 988};
    for (auto _ : state) {
        const auto band = [&](int top, int bottom) {
            platform::convertFramePixels(box.width, bottom - top, engine::PixelOrder::Bgra, frame.row(top), kWidth * 4,
                                         SDL_PIXELFORMAT_RGB888,
                                         surface.data() + static_cast<std::size_t>(top) * kWidth * 4, kWidth * 4);
        };
        if (banded) {
            platform::inRowBands(box.width, box.height, band);
        } else {
            band(0, box.height);
        }
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetLabel(box.width == kWidth ? "whole frame" : "the title's page box 1248 x 988");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * box.width * box.height * 4);
}
BENCHMARK_CAPTURE(BM_CopyIntoWindow, oneBand, false)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_CopyIntoWindow, rowBandsOnThePool, true)->Arg(0)->Arg(1)->UseRealTime();

/// A 1536 x 2048 window of SDL's x11 driver with its own framebuffer (as the game's), or none.
SDL_Window* presentWindow(std::string* why) {
    static SDL_Window* window = nullptr;
    if (window) return window;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !SDL_GetCurrentVideoDriver() ||
        SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        *why = "no X display (run it under Xvfb: desktop_window_bench does)";
        return nullptr;
    }
    window = SDL_CreateWindow("present bench", 0, 0, kWidth, kHeight, 0);
    if (!window || !SDL_GetWindowSurface(window)) {
        *why = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_UpdateWindowSurface(window);
    return window;
}

// SDL_UpdateWindowSurfaceRects of one box, its pixels changed between presents; the window's copy
// is not timed, only the present.
void BM_PresentBox(benchmark::State& state) {
    std::string why;
    SDL_Window* window = presentWindow(&why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    const SDL_Rect rect{static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                        static_cast<int>(state.range(3)), static_cast<int>(state.range(4))};
    // Presents back to back, or with the rest of a 60 Hz frame slept between them, as the game does
    // (the X server and this thread then start each present from idle).
    const Uint32 sleepMs = static_cast<Uint32>(state.range(5));
    Uint32 colour = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SDL_FillRect(surface, &rect, colour += 0x010203);
        SDL_PumpEvents();
        if (sleepMs) SDL_Delay(sleepMs);
        state.ResumeTiming();
        SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "whole frame" : state.range(0) == 1 ? "title page box" : "make-up box") +
                   (sleepMs ? ", 15 ms idle before each" : ", back to back"));
}
BENCHMARK(BM_PresentBox)
    ->Name("PresentBox/SDL_UpdateWindowSurfaceRects")
    ->Args({0, 0, 0, kWidth, kHeight, 0})
    ->Args({1, 144, 530, 1248, 988, 0})
    ->Args({2, 620, 1700, 296, 296, 0})
    ->Args({1, 144, 530, 1248, 988, 15})
    ->Args({2, 620, 1700, 296, 296, 15})
    ->Iterations(200)
    ->UseRealTime();

/// A second 1536 x 2048 window with the game's shared-memory present, or none.
platform::X11ShmPresenter* shmPresenter(std::string* why) {
    static SDL_Window* window = nullptr;
    static std::unique_ptr<platform::X11ShmPresenter> presenter;
    if (presenter) return presenter.get();
    if (!presentWindow(why)) return nullptr;
    window = SDL_CreateWindow("shared-memory present bench", 0, 0, kWidth, kHeight, 0);
    if (!window) {
        *why = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    presenter = platform::X11ShmPresenter::open(window, {}, why);
    return presenter.get();
}

// The window's own present of one box, its pixels changed between presents (not timed): the
// submit alone (the wait for the server, before the next write, not timed), or the submit and
// that wait, which is all of the server's work.
void BM_ShmPresentBox(benchmark::State& state, bool withWait) {
    std::string why;
    platform::X11ShmPresenter* presenter = shmPresenter(&why);
    if (!presenter) {
        state.SkipWithError(why.c_str());
        return;
    }
    const SDL_Rect rect{static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                        static_cast<int>(state.range(3)), static_cast<int>(state.range(4))};
    const Uint32 sleepMs = static_cast<Uint32>(state.range(5));
    Uint32 colour = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SDL_Surface* surface = presenter->surfaceToDraw({kWidth, kHeight}, &why);
        if (!surface) {
            state.SkipWithError(why.c_str());
            break;
        }
        SDL_FillRect(surface, &rect, colour += 0x010203);
        SDL_PumpEvents();
        if (sleepMs) SDL_Delay(sleepMs);
        state.ResumeTiming();
        if (!presenter->present(&rect, 1, &why) || (withWait && !presenter->waitForServer(&why))) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "whole frame" : state.range(0) == 1 ? "title page box" : "make-up box") +
                   (sleepMs ? ", 15 ms idle before each" : ", back to back"));
}
BENCHMARK_CAPTURE(BM_ShmPresentBox, submit, false)
    ->Name("PresentBox/sharedImageSubmit")
    ->Args({0, 0, 0, kWidth, kHeight, 0})
    ->Args({1, 144, 530, 1248, 988, 15})
    ->Args({2, 620, 1700, 296, 296, 15})
    ->Iterations(200)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ShmPresentBox, submitAndServer, true)
    ->Name("PresentBox/sharedImageSubmitAndServer")
    ->Args({0, 0, 0, kWidth, kHeight, 0})
    ->Args({1, 144, 530, 1248, 988, 15})
    ->Args({2, 620, 1700, 296, 296, 15})
    ->Iterations(200)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
