// Presenting only what changed, in SDL's dummy video driver: after any sequence of partial shows
// and presents the window holds exactly what one whole present of the same frame gives, in every
// way the frame can stand in the window (its own size, bars at either side unscaled, fitted down,
// fitted down between bars, scaled up), after a resize and across full screen; every pixel that
// changed on screen was put there by a present of its rectangle; and a window that lost its
// contents (exposed, resized, moved to another display) is drawn and presented whole. Frames in
// either pixel order show the same.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/base/worker_pool.h"
#include "engine/render/image_scaler.h"
#include "engine/render/pixel_order.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/frame_placement.h"
#include "platform/desktop/row_bands.h"
#include "tests/platform/desktop/window_test_pixels.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

using platform::DesktopWindow;
using platform::WindowSize;
using namespace windowtest;

/// A pixel that differs between two shots and lies in none of `rects`, or "".
std::string changeOutside(const engine::Image& before, const engine::Image& after, const std::vector<SDL_Rect>& rects) {
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            bool same = true;
            for (int c = 0; c < 4; ++c) same = same && before.row(y)[x * 4 + c] == after.row(y)[x * 4 + c];
            if (same) continue;
            const SDL_Point p{x, y};
            bool inside = false;
            for (const SDL_Rect& r : rects) inside = inside || SDL_PointInRect(&p, &r);
            if (!inside) return "at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

bool coversWindow(const std::vector<SDL_Rect>& rects, const engine::Image& shot) {
    return rects.size() == 1 && rects[0].x == 0 && rects[0].y == 0 && rects[0].w == shot.width &&
           rects[0].h == shot.height;
}

class PartialPresentTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    /// Hands SDL's pending window events to the window as the front end does.
    static void passWindowEvents(DesktopWindow& window) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_WINDOWEVENT && DesktopWindow::losesContents(e.window)) window.contentsLost();
    }

    /// What one whole present of `frame` shows (the window is left showing it).
    static engine::Image wholePresent(DesktopWindow& window, const engine::Image& frame) {
        window.contentsLost();
        window.show(frame, engine::PixelBox{});
        window.present();
        return window.readBack();
    }

    /// `rounds` partial presents of random changes to `frame`, each checked to put every changed
    /// pixel on screen, then the result checked against a whole present.
    static void partialRounds(DesktopWindow& window, engine::Image& frame, std::mt19937& random, int rounds,
                              const std::string& name) {
        engine::Image before = window.readBack();
        for (int round = 0; round < rounds; ++round) {
            const WindowSize device{frame.width, frame.height};
            // One change, or two shown apart (they may overlap), or two shown by their bounds.
            const engine::PixelBox first = randomBox(device, random);
            paintRandom(frame, first, random);
            std::vector<engine::PixelBox> boxes{first};
            if (round % 3 != 2) {
                const engine::PixelBox more = randomBox(device, random);
                paintRandom(frame, more, random);
                if (round % 3 == 0) {
                    boxes.push_back(more);
                } else {
                    boxes[0] = {std::min(first.left, more.left), std::min(first.top, more.top),
                                std::max(first.right, more.right), std::max(first.bottom, more.bottom)};
                }
            }
            window.show(frame, boxes);
            window.present();
            const engine::Image after = window.readBack();
            ASSERT_FALSE(coversWindow(window.presented(), after)) << name << ", round " << round
                                                                  << ": a small change presents a part of the window";
            const std::string outside = changeOutside(before, after, window.presented());
            ASSERT_EQ(outside, "") << name << ", round " << round << ": changed on screen but not presented";
            before = after;
        }
        const engine::Image partial = window.readBack();
        const std::string diff = firstDifference(partial, wholePresent(window, frame));
        ASSERT_EQ(diff, "") << name << ": partial presents against one whole present";
    }
};

TEST_F(PartialPresentTest, PartialPresentsEqualAWholePresentInEveryPlacement) {
    const WindowSize device{60, 80};
    const struct {
        const char* name;
        WindowSize window;
    } cases[] = {
        {"theDevicesSize", {60, 80}},
        {"unscaledWithBarsLeftAndRight", {90, 80}},
        {"unscaledWithBarsAboveAndBelow", {60, 130}},
        {"fittedDown", {45, 60}},
        {"fittedDownRoundedApart", {37, 49}},
        {"fittedDownWithBars", {50, 50}},
        {"scaledUpWithBars", {200, 170}},
    };
    for (const auto& c : cases) {
        std::mt19937 random(11);
        auto window = DesktopWindow::open("partial", c.window, device);
        ASSERT_TRUE(window) << c.name;
        engine::Image frame(device.width, device.height);
        paintRandom(frame, {0, 0, device.width, device.height}, random);
        window->show(frame);
        window->present();
        ASSERT_TRUE(coversWindow(window->presented(), window->readBack())) << c.name << ": the first present is whole";
        for (int part = 0; part < 3; ++part) partialRounds(*window, frame, random, 15, c.name);
    }
}

/// What the window shows, as R, G, B, A, after each of a fixed sequence of shows (one whole, then
/// random partial ones, then a whole again) of frames held in `order`.
std::vector<engine::Image> shotsInOrder(engine::PixelOrder order, WindowSize windowSize, WindowSize device) {
    testsupport::ScopedPixelOrder scoped(order);
    auto inOrder = [order](engine::Image& image) {
        if (order == engine::PixelOrder::Bgra)
            engine::swapRedAndBlue(image.pixels.data(), image.pixels.data(), image.pixels.size() / 4);
    };
    std::vector<engine::Image> shots;
    auto window = DesktopWindow::open("orders", windowSize, device);
    if (!window) return shots;
    auto shoot = [&] {
        engine::Image shot = window->readBack();
        inOrder(shot);  // back to R, G, B, A
        shots.push_back(std::move(shot));
    };
    std::mt19937 random(17);
    engine::Image rgba(device.width, device.height);
    paintRandom(rgba, {0, 0, device.width, device.height}, random);
    engine::Image frame = rgba;
    inOrder(frame);
    window->show(frame);
    window->present();
    shoot();
    for (int round = 0; round < 20; ++round) {
        std::vector<engine::PixelBox> boxes;
        for (int k = 0; k <= round % 2; ++k) {
            boxes.push_back(randomBox(device, random));
            paintRandom(rgba, boxes.back(), random);
        }
        frame = rgba;
        inOrder(frame);
        window->show(frame, boxes);
        window->present();
        shoot();
    }
    window->contentsLost();
    window->show(frame, engine::PixelBox{});
    window->present();
    shoot();
    return shots;
}

// The window's surface here is XRGB8888: frames in R, G, B, A are converted into it, frames in B,
// G, R, A copied (or scaled straight into it). Both show the same, pixel for pixel, at every step.
TEST_F(PartialPresentTest, EitherPixelOrderShowsTheSameWindowInEveryPlacement) {
    const WindowSize device{60, 80};
    const struct {
        const char* name;
        WindowSize window;
    } cases[] = {
        {"theDevicesSize", {60, 80}},        {"unscaledWithBars", {90, 80}}, {"fittedDown", {45, 60}},
        {"fittedDownRoundedApart", {37, 49}}, {"scaledUpWithBars", {200, 170}},
    };
    for (const auto& c : cases) {
        const std::vector<engine::Image> converted = shotsInOrder(engine::PixelOrder::Rgba, c.window, device);
        const std::vector<engine::Image> copied = shotsInOrder(engine::PixelOrder::Bgra, c.window, device);
        ASSERT_EQ(converted.size(), 22u) << c.name;
        ASSERT_EQ(copied.size(), converted.size()) << c.name;
        for (std::size_t i = 0; i < converted.size(); ++i)
            ASSERT_EQ(firstDifference(copied[i], converted[i]), "") << c.name << ", show " << i;
    }
}

// Frames large enough for the window to copy and scale their boxes in row bands on the worker
// pool: after every change the window shows the frame (or its scale) pixel for pixel, in either
// pixel order, unscaled and scaled, with boxes of one band and of many.
TEST_F(PartialPresentTest, LargeBoxesInRowBandsShowTheFrameExactly) {
    engine::WorkerPool& pool = engine::WorkerPool::shared();
    const int threadsBefore = pool.threadCount();
    pool.setThreadCount(4);
    const WindowSize device{480, 720};
    const struct {
        const char* name;
        WindowSize window;
    } cases[] = {
        {"theDevicesSize", {480, 720}},
        {"unscaledWithBars", {530, 760}},
        {"fittedDown", {320, 480}},
        {"fittedDownRoundedApart", {301, 437}},
        {"scaledUp", {960, 1440}},
    };
    for (const engine::PixelOrder order : {engine::PixelOrder::Rgba, engine::PixelOrder::Bgra}) {
        testsupport::ScopedPixelOrder scoped(order);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + engine::pixelOrderName(order));
            auto window = DesktopWindow::open("bands", c.window, device);
            ASSERT_TRUE(window);
            std::mt19937 random(23);
            engine::Image frame(device.width, device.height);
            paintRandom(frame, {0, 0, device.width, device.height}, random);
            window->show(frame);
            window->present();
            ASSERT_EQ(firstDifference(window->readBack(), expectedWindow(frame, c.window)), "") << "whole";
            const engine::PixelBox boxes[] = {
                {0, 0, device.width, device.height},   // many bands
                {13, 101, 467, 650},                    // many bands, off the edges
                {40, 40, 140, 140},                     // one band
                {0, 300, device.width, 301},            // one row
                {7, 0, 8, device.height},               // one column, many bands of rows
            };
            int round = 0;
            for (const engine::PixelBox& box : boxes) {
                paintRandom(frame, box, random);
                window->show(frame, box);
                window->present();
                ASSERT_EQ(firstDifference(window->readBack(), expectedWindow(frame, c.window)), "")
                    << "after change " << round;
                ++round;
            }
        }
    }
    EXPECT_GT(platform::bandCount(device.width, device.height, 4), 1);
    pool.setThreadCount(threadsBefore);
}

TEST_F(PartialPresentTest, AfterAResizeTheWindowShowsTheWholeFrameAgain) {
    const WindowSize device{60, 80};
    std::mt19937 random(5);
    auto window = DesktopWindow::open("resize", device, device);
    ASSERT_TRUE(window);
    SDL_Window* sdl = SDL_GetWindowFromID(window->id());
    engine::Image frame(device.width, device.height);
    paintRandom(frame, {0, 0, device.width, device.height}, random);
    window->show(frame);
    window->present();
    const WindowSize sizes[] = {{45, 60}, {100, 80}, {60, 80}, {31, 97}};
    for (const WindowSize& size : sizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SDL_SetWindowSize(sdl, size.width, size.height);
        passWindowEvents(*window);
        // Only a small box changed, yet the resized window needs all of the frame.
        const engine::PixelBox box{2, 2, 5, 5};
        paintRandom(frame, box, random);
        window->show(frame, box);
        window->present();
        const engine::Image shot = window->readBack();
        ASSERT_EQ(shot.width, size.width) << name;
        EXPECT_TRUE(coversWindow(window->presented(), shot)) << name << ": the resized window is presented whole";
        EXPECT_EQ(firstDifference(shot, wholePresent(*window, frame)), "") << name;
        partialRounds(*window, frame, random, 10, name);
    }
}

TEST_F(PartialPresentTest, AcrossFullScreenTheWindowShowsTheWholeFrame) {
    const WindowSize device{60, 80};
    std::mt19937 random(9);
    auto window = DesktopWindow::open("fullscreen", {30, 40}, device);
    ASSERT_TRUE(window);
    engine::Image frame(device.width, device.height);
    paintRandom(frame, {0, 0, device.width, device.height}, random);
    window->show(frame);
    window->present();
    for (int toggle = 0; toggle < 4; ++toggle) {
        const std::string name = toggle % 2 == 0 ? "into full screen" : "out of full screen";
        ASSERT_TRUE(window->setFullscreen(!window->fullscreen())) << name;
        const engine::PixelBox box{10, 10, 12, 12};
        paintRandom(frame, box, random);
        window->show(frame, box);
        window->present();
        const engine::Image shot = window->readBack();
        EXPECT_TRUE(coversWindow(window->presented(), shot)) << name;
        EXPECT_EQ(firstDifference(shot, wholePresent(*window, frame)), "") << name;
        partialRounds(*window, frame, random, 10, name);
    }
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(PartialPresentTest, AWindowThatLostItsContentsIsDrawnAndPresentedWhole) {
    const struct {
        const char* name;
        Uint8 event;
        bool loses;
    } cases[] = {
        {"exposed", SDL_WINDOWEVENT_EXPOSED, true},
        {"shown", SDL_WINDOWEVENT_SHOWN, true},
        {"restored", SDL_WINDOWEVENT_RESTORED, true},
        {"maximized", SDL_WINDOWEVENT_MAXIMIZED, true},
        {"resized", SDL_WINDOWEVENT_RESIZED, true},
        {"sizeChanged", SDL_WINDOWEVENT_SIZE_CHANGED, true},
        {"movedToAnotherDisplay", SDL_WINDOWEVENT_DISPLAY_CHANGED, true},
        {"moved", SDL_WINDOWEVENT_MOVED, false},
        {"focusGained", SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {"focusLost", SDL_WINDOWEVENT_FOCUS_LOST, false},
        {"mouseEntered", SDL_WINDOWEVENT_ENTER, false},
        {"hidden", SDL_WINDOWEVENT_HIDDEN, false},
    };
    const WindowSize device{40, 60};
    std::mt19937 random(3);
    auto window = DesktopWindow::open("lost", device, device);
    ASSERT_TRUE(window);
    engine::Image frame(device.width, device.height);
    paintRandom(frame, {0, 0, device.width, device.height}, random);
    window->show(frame);
    window->present();
    for (const auto& c : cases) {
        SDL_WindowEvent e{};
        e.type = SDL_WINDOWEVENT;
        e.event = c.event;
        e.windowID = window->id();
        EXPECT_EQ(DesktopWindow::losesContents(e), c.loses) << c.name;
        if (DesktopWindow::losesContents(e)) window->contentsLost();
        // Nothing of the frame changed: a lost window still presents all of it, one that kept
        // its contents presents nothing.
        window->show(frame, engine::PixelBox{});
        window->present();
        const engine::Image shot = window->readBack();
        EXPECT_EQ(coversWindow(window->presented(), shot), c.loses) << c.name;
        EXPECT_EQ(window->presented().empty(), !c.loses) << c.name;
        EXPECT_EQ(firstDifference(shot, wholePresent(*window, frame)), "") << c.name;
    }
}

TEST_F(PartialPresentTest, ASurfaceScribbledOverIsMadeWholeByTheLossOfContents) {
    // What an expose means: the window's pixels are gone (here: overwritten); drawing the lost
    // window again, even for no change of the frame, brings all of it back.
    const WindowSize device{40, 60};
    std::mt19937 random(4);
    auto window = DesktopWindow::open("scribbled", {50, 60}, device);
    ASSERT_TRUE(window);
    engine::Image frame(device.width, device.height);
    paintRandom(frame, {0, 0, device.width, device.height}, random);
    window->show(frame);
    window->present();
    const engine::Image shown = window->readBack();
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window->id()));
    ASSERT_TRUE(surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 9, 200, 9));
    window->contentsLost();
    window->show(frame, engine::PixelBox{});
    window->present();
    EXPECT_EQ(firstDifference(window->readBack(), shown), "");
}

}  // namespace
