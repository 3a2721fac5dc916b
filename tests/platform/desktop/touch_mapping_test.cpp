// Fingers on the desktop window, through SDL's own event pipeline: a renderer with the game's
// logical size in a window of another shape (letterboxed), an event pushed at the window spot of
// a device point, read back, mapped. The device point must come out again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/touch_mapping.h"

namespace {

struct WindowCase {
    const char* name;
    platform::WindowSize window;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.window.width << "x" << c.window.height; }

class TouchMappingTest : public testing::TestWithParam<WindowCase> {};

TEST_P(TouchMappingTest, aFingerLandsOnTheDevicePointUnderIt) {
    const platform::WindowSize device{1536, 2048};
    const platform::WindowSize window = GetParam().window;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* sdlWindow = SDL_CreateWindow("touch", 0, 0, window.width, window.height, 0);
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    // SDL's dummy video driver and software renderer map events as the GPU ones do, without
    // loading a GL driver (whose unloaded modules LeakSanitizer cannot account for).
    SDL_Renderer* renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(renderer, device.width, device.height);

    // Where the letterboxed frame sits in the window.
    const double scale = std::min(static_cast<double>(window.width) / device.width,
                                  static_cast<double>(window.height) / device.height);
    const double left = (window.width - device.width * scale) / 2;
    const double top = (window.height - device.height * scale) / 2;
    const engine::Vec2 points[] = {{100, 200}, {768, 1024}, {1400, 1900}};
    for (const engine::Vec2& p : points) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.windowID = SDL_GetWindowID(sdlWindow);
        e.tfinger.x = static_cast<float>((left + p.x * scale) / window.width);
        e.tfinger.y = static_cast<float>((top + p.y * scale) / window.height);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        // The queue is drained each time, as the front end's loop does (window events come too).
        SDL_Event got{};
        SDL_Event finger{};
        while (SDL_PollEvent(&got)) {
            if (got.type == SDL_FINGERDOWN) finger = got;
        }
        ASSERT_EQ(finger.type, SDL_FINGERDOWN);
        const engine::Vec2 mapped = platform::fingerToDevice(finger.tfinger.x, finger.tfinger.y, device);
        EXPECT_NEAR(mapped.x, p.x, 3.0) << GetParam().name;
        EXPECT_NEAR(mapped.y, p.y, 3.0) << GetParam().name;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
}

INSTANTIATE_TEST_SUITE_P(Windows, TouchMappingTest,
                         testing::Values(WindowCase{"scaledToFit", {864, 1152}},
                                         WindowCase{"barsLeftAndRight", {1100, 1152}},
                                         WindowCase{"barsAboveAndBelow", {864, 1500}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
