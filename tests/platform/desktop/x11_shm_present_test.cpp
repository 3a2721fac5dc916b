// The window's shared-memory present on a real X server (an Xvfb of the test's own): what the
// server shows, read back with XGetImage on a connection of the test's, equals the frame (or its
// scale, between black bars) after whole shows and after every kind of change, in either pixel
// order, and after a resize; a present returns while the server is stopped, and the next write
// waits until the server has read it; and wherever the present cannot be set up (SDL's dummy
// driver, a server without MIT-SHM, a display it cannot reach, the switch that asks for SDL's
// way) or the server stops answering, the window says why once and shows the same through SDL's
// window surface.
#include <gtest/gtest.h>

#include <SDL.h>

#if defined(GLOW_HAVE_XSHM)

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/worker_pool.h"
#include "engine/render/pixel_order.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/x11_shm_presenter.h"
#include "tests/platform/desktop/window_test_pixels.h"
#include "tests/support/scoped_pixel_order.h"

namespace {

using platform::DesktopWindow;
using platform::WindowSize;
using platform::X11ShmPresenter;
using namespace windowtest;

/// An Xvfb on a display number of its own, stopped with the object.
class TestXServer {
public:
    explicit TestXServer(std::vector<std::string> extra = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // -noreset: a server that resets when its last client leaves refuses the next test's
            // connection while it does.
            std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp", "-noreset"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 2);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        char number[16] = "";
        std::size_t got = 0;
        // The server writes its display number once it listens.
        while (got + 1 < sizeof number) {
            const ssize_t n = read(fds[0], number + got, 1);
            if (n <= 0 || number[got] == '\n') break;
            ++got;
        }
        close(fds[0]);
        number[got] = '\0';
        if (got > 0) display_ = std::string(":") + number;
    }
    ~TestXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGCONT);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    TestXServer(const TestXServer&) = delete;
    TestXServer& operator=(const TestXServer&) = delete;

    const std::string& display() const { return display_; }
    void pause() { kill(pid_, SIGSTOP); }
    void resume() { kill(pid_, SIGCONT); }

private:
    pid_t pid_ = -1;
    std::string display_;
};

int shiftOf(unsigned long mask) { return mask ? __builtin_ctzl(mask) : 0; }

/// The window as the X server shows it, in the engine's pixel order, opaque; empty when it cannot
/// be read.
engine::Image readFromServer(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return {};
    engine::Image shot;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, window, &a)) {
        XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        if (image) {
            shot = engine::Image(a.width, a.height);
            const bool bgra = engine::pixelOrder() == engine::PixelOrder::Bgra;
            for (int y = 0; y < a.height; ++y) {
                for (int x = 0; x < a.width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    const auto channel = [p](unsigned long mask) {
                        return static_cast<uint8_t>((p & mask) >> shiftOf(mask));
                    };
                    const uint8_t r = channel(image->red_mask), g = channel(image->green_mask),
                                  b = channel(image->blue_mask);
                    uint8_t* to = shot.row(y) + x * 4;
                    to[0] = bgra ? b : r;
                    to[1] = g;
                    to[2] = bgra ? r : b;
                    to[3] = 255;
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return shot;
}

/// The server's size of the window.
WindowSize serverSize(const std::string& display, unsigned long window) {
    WindowSize size;
    if (Display* d = XOpenDisplay(display.c_str())) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, window, &a)) size = {a.width, a.height};
        XCloseDisplay(d);
    }
    return size;
}

unsigned long xWindowOf(const DesktopWindow& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.id()), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

class SdlOnDisplay {
public:
    SdlOnDisplay(const std::string& display, const char* driver) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", driver, 1);
        started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    ~SdlOnDisplay() {
        if (started_) SDL_Quit();
        unsetenv("DISPLAY");
    }
    bool started() const { return started_; }

private:
    bool started_ = false;
};

class X11ShmPresentTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new TestXServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(server_->display().empty()) << "no Xvfb: run scripts/setup";
        sdl_ = std::make_unique<SdlOnDisplay>(server_->display(), "x11");
        ASSERT_TRUE(sdl_->started()) << SDL_GetError();
    }
    void TearDown() override { sdl_.reset(); }

    /// What the server shows once the window's last present is done.
    static engine::Image onServer(DesktopWindow& window) {
        EXPECT_TRUE(window.finishPresents());
        return readFromServer(server_->display(), xWindowOf(window));
    }

    static TestXServer* server_;
    std::unique_ptr<SdlOnDisplay> sdl_;
};

TestXServer* X11ShmPresentTest::server_ = nullptr;

// Every placement (the device's size, bars, fitted down, scaled up), frames in either order
// (B, G, R, A copied into the window's XRGB8888, R, G, B, A converted), boxes small and large
// (the large ones copied in row bands on several threads): the server shows exactly the frame.
TEST_F(X11ShmPresentTest, TheServerShowsTheFrameAfterEveryChange) {
    engine::WorkerPool& pool = engine::WorkerPool::shared();
    const int threadsBefore = pool.threadCount();
    pool.setThreadCount(4);
    const struct {
        const char* name;
        WindowSize device;
        WindowSize window;
    } cases[] = {
        {"theDevicesSize", {60, 80}, {60, 80}},
        {"unscaledWithBars", {60, 80}, {90, 100}},
        {"fittedDown", {60, 80}, {45, 60}},
        {"fittedDownRoundedApart", {60, 80}, {37, 49}},
        {"scaledUpWithBars", {60, 80}, {200, 170}},
        {"largeInRowBands", {480, 720}, {480, 720}},
        {"largeFittedInRowBands", {480, 720}, {301, 437}},
    };
    for (const engine::PixelOrder order : {engine::PixelOrder::Bgra, engine::PixelOrder::Rgba}) {
        testsupport::ScopedPixelOrder scoped(order);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + engine::pixelOrderName(order));
            engine::LogCapture log;
            auto window = DesktopWindow::open("shm", c.window, c.device);
            ASSERT_TRUE(window);
            ASSERT_TRUE(window->presentsThroughSharedMemory()) << log.count("") << " lines, the last: "
                                                               << (log.lines().empty() ? "" : log.lines().back().text);
            EXPECT_EQ(window->format(), static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
            std::mt19937 random(31);
            engine::Image frame(c.device.width, c.device.height);
            paintRandom(frame, {0, 0, c.device.width, c.device.height}, random);
            window->show(frame);
            window->present();
            ASSERT_EQ(firstDifference(onServer(*window), expectedWindow(frame, c.window)), "") << "whole";
            for (int round = 0; round < 12; ++round) {
                // One box, two apart, a row, a column, the whole frame.
                std::vector<engine::PixelBox> boxes{randomBox(c.device, random)};
                if (round % 4 == 1) boxes.push_back(randomBox(c.device, random));
                if (round % 4 == 2)
                    boxes = {{0, round, c.device.width, round + 1}, {round, 0, round + 1, c.device.height}};
                if (round == 7) boxes = {{0, 0, c.device.width, c.device.height}};
                for (const engine::PixelBox& box : boxes) paintRandom(frame, box, random);
                window->show(frame, boxes);
                window->present();
                ASSERT_FALSE(window->presented().empty());
                ASSERT_EQ(firstDifference(onServer(*window), expectedWindow(frame, c.window)), "")
                    << "after change " << round;
            }
            // Nothing changed, nothing lost: nothing to present.
            window->show(frame, std::vector<engine::PixelBox>{});
            window->present();
            EXPECT_TRUE(window->presented().empty());
            // A window that lost its contents is presented whole.
            window->contentsLost();
            window->show(frame, std::vector<engine::PixelBox>{});
            window->present();
            EXPECT_EQ(window->presented().size(), 1u);
            EXPECT_EQ(firstDifference(onServer(*window), expectedWindow(frame, c.window)), "") << "lost";
            EXPECT_TRUE(window->presentsThroughSharedMemory());
            EXPECT_LT(window->takePresentLatencySeconds(), 0.0) << "not measured unless asked for";
        }
    }
    pool.setThreadCount(threadsBefore);
}

TEST_F(X11ShmPresentTest, AResizedWindowShowsTheWholeFrameAtItsNewSize) {
    const WindowSize device{60, 80};
    std::mt19937 random(5);
    auto window = DesktopWindow::open("resize", device, device);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->presentsThroughSharedMemory());
    SDL_Window* sdl = SDL_GetWindowFromID(window->id());
    engine::Image frame(device.width, device.height);
    paintRandom(frame, {0, 0, device.width, device.height}, random);
    window->show(frame);
    window->present();
    for (const WindowSize size : {WindowSize{45, 60}, WindowSize{130, 90}, WindowSize{60, 80}}) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SDL_SetWindowSize(sdl, size.width, size.height);
        // Until the server has resized the window and SDL heard of it (bounded: a lost resize fails).
        for (int i = 0; i < 200; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_WINDOWEVENT && DesktopWindow::losesContents(e.window)) window->contentsLost();
            const WindowSize now = window->size(), onX = serverSize(server_->display(), xWindowOf(*window));
            if (now.width == size.width && now.height == size.height && onX.width == size.width &&
                onX.height == size.height)
                break;
            SDL_Delay(5);
        }
        ASSERT_EQ(window->size().width, size.width) << name;
        const engine::PixelBox box{2, 2, 5, 5};
        paintRandom(frame, box, random);
        window->show(frame, box);
        window->present();
        ASSERT_EQ(window->presented().size(), 1u) << name;
        EXPECT_EQ(window->presented()[0].w, size.width) << name << ": presented whole";
        EXPECT_EQ(firstDifference(onServer(*window), expectedWindow(frame, size)), "") << name;
        paintRandom(frame, {10, 10, 30, 40}, random);
        window->show(frame, engine::PixelBox{10, 10, 30, 40});
        window->present();
        EXPECT_EQ(firstDifference(onServer(*window), expectedWindow(frame, size)), "") << name << ", a change after";
        EXPECT_TRUE(window->presentsThroughSharedMemory()) << name;
    }
}

// The server stopped: the present is sent and returns (SDL's would wait for the server); the
// next write into the image waits until the server has read it, so not before it runs again.
TEST_F(X11ShmPresentTest, APresentReturnsWhileTheServerIsStoppedAndTheNextWriteWaitsForIt) {
    const WindowSize device{64, 64};
    X11ShmPresenter::Def measured;
    measured.measureLatency = true;
    auto window = DesktopWindow::open("stopped", device, device, measured);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->presentsThroughSharedMemory());
    engine::Image frame(device.width, device.height);
    std::mt19937 random(8);
    paintRandom(frame, {0, 0, device.width, device.height}, random);
    window->show(frame);
    window->present();
    ASSERT_TRUE(window->finishPresents());

    std::atomic<bool> resumed{false};
    server_->pause();
    // Resumed from another thread, so that a present that does wait fails instead of hanging.
    std::thread resumer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        resumed = true;
        server_->resume();
    });
    paintRandom(frame, {4, 4, 20, 20}, random);
    window->show(frame, engine::PixelBox{4, 4, 20, 20});
    window->present();
    const bool presentWaited = resumed.load();
    paintRandom(frame, {30, 30, 40, 40}, random);
    window->show(frame, engine::PixelBox{30, 30, 40, 40});
    const bool drawWaited = resumed.load();
    resumer.join();
    EXPECT_FALSE(presentWaited) << "the present waited for the stopped server";
    EXPECT_TRUE(drawWaited) << "the next draw wrote into the image before the server had read it";
    EXPECT_GT(window->takeServerWaitSeconds(), 0.0);
    window->present();
    // The stopped present's latency, learnt by the draw's wait: at least the time the server stood.
    const double latency = window->takePresentLatencySeconds();
    EXPECT_GE(latency, 0.25);
    EXPECT_LT(window->takePresentLatencySeconds(), 0.0) << "read once";
    ASSERT_TRUE(window->finishPresents());
    EXPECT_GE(window->takePresentLatencySeconds(), 0.0) << "the next present's";
    EXPECT_EQ(firstDifference(onServer(*window), expectedWindow(frame, device)), "");
    EXPECT_TRUE(window->presentsThroughSharedMemory());
}

// A server that does not read a present within a second: the window says so, goes over to SDL's
// window surface and shows the whole frame there once the server runs again.
TEST_F(X11ShmPresentTest, AServerThatStopsAnsweringSendsTheWindowToSdlsSurface) {
    const WindowSize device{64, 64};
    engine::LogCapture log;
    auto window = DesktopWindow::open("unanswered", device, device);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->presentsThroughSharedMemory());
    engine::Image frame(device.width, device.height);
    std::mt19937 random(12);
    paintRandom(frame, {0, 0, device.width, device.height}, random);
    window->show(frame);
    window->present();
    ASSERT_TRUE(window->finishPresents());
    server_->pause();
    std::thread resumer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        server_->resume();
    });
    paintRandom(frame, {4, 4, 20, 20}, random);
    window->show(frame, engine::PixelBox{4, 4, 20, 20});
    window->present();
    paintRandom(frame, {30, 30, 40, 40}, random);
    window->show(frame, engine::PixelBox{30, 30, 40, 40});
    window->present();
    resumer.join();
    EXPECT_FALSE(window->presentsThroughSharedMemory());
    EXPECT_EQ(log.count("presenting through SDL's window surface from now on: the X server did not finish a present"),
              1u);
    EXPECT_FALSE(window->presented().empty());
    EXPECT_EQ(firstDifference(readFromServer(server_->display(), xWindowOf(*window)), expectedWindow(frame, device)),
              "");
}

struct FallbackCase {
    const char* name;
    const char* driver;
    std::vector<std::string> serverOptions;
    const char* displayName;
    bool sdlSwitch;
    const char* why;
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class X11ShmFallbackTest : public testing::TestWithParam<FallbackCase> {};

// Where the shared-memory present does not apply, the window logs why, once, and shows every
// change through SDL's window surface, as the server (where there is one) shows it too.
TEST_P(X11ShmFallbackTest, TheWindowSaysWhyAndShowsTheFrameThroughSdl) {
    const FallbackCase& c = GetParam();
    TestXServer server(c.serverOptions);
    ASSERT_FALSE(server.display().empty());
    if (c.sdlSwitch) setenv(platform::kSdlPresentVariable, "1", 1);
    {
        SdlOnDisplay sdl(server.display(), c.driver);
        ASSERT_TRUE(sdl.started()) << SDL_GetError();
        engine::LogCapture log;
        const WindowSize device{48, 64};
        X11ShmPresenter::Def def;
        def.displayName = c.displayName;
        auto window = DesktopWindow::open("fallback", {60, 64}, device, def);
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->presentsThroughSharedMemory());
        EXPECT_EQ(log.count(std::string("presenting through SDL's window surface: ") + c.why), 1u)
            << (log.lines().empty() ? "" : log.lines().back().text);
        std::mt19937 random(2);
        engine::Image frame(device.width, device.height);
        paintRandom(frame, {0, 0, device.width, device.height}, random);
        window->show(frame);
        window->present();
        for (int round = 0; round < 4; ++round) {
            const engine::PixelBox box = randomBox(device, random);
            paintRandom(frame, box, random);
            window->show(frame, box);
            window->present();
        }
        EXPECT_TRUE(window->finishPresents());
        EXPECT_EQ(firstDifference(window->readBack(), expectedWindow(frame, {60, 64})), "");
        if (std::strcmp(c.driver, "x11") == 0) {
            EXPECT_EQ(firstDifference(readFromServer(server.display(), xWindowOf(*window)),
                                      expectedWindow(frame, {60, 64})),
                      "");
        }
    }
    unsetenv(platform::kSdlPresentVariable);
}

INSTANTIATE_TEST_SUITE_P(
    WhereItDoesNotApply, X11ShmFallbackTest,
    testing::Values(
        FallbackCase{"sdlsDummyDriver", "dummy", {}, nullptr, false,
                     "the window is not an X11 window (video driver dummy)"},
        FallbackCase{"aServerWithoutMitShm", "x11", {"-extension", "MIT-SHM"}, nullptr, false,
                     "the X server has no MIT-SHM"},
        FallbackCase{"aDisplayItCannotReach", "x11", {}, ":9999", false,
                     "cannot open an X connection of our own to :9999"},
        FallbackCase{"aRemoteDisplay", "x11", {}, "otherhost:0", false,
                     "the display otherhost:0 is not on this machine"},
        FallbackCase{"askedForSdlsWay", "x11", {}, nullptr, true, "GLOWPARLOUR_SDL_PRESENT=1"}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

}  // namespace

#endif
