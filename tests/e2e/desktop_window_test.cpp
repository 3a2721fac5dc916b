// The desktop front end in a real window: the game runs a few frames, the window is read back
// (the front end's --screenshot-after hook) and must show the title screen exactly as the headless
// runner draws it: whole by default, and under --ad-placeholders with the banner placeholder strip
// along the bottom. Under SDL's
// off-screen driver, and under a real X server (Xvfb) both at the device size and scaled down;
// a click in the scaled window (the --click-after hook) reaches the game at device coordinates, and
// the camera's message box closes on its OK click, which never reaches the game. Under X the
// window shows through its own shared-memory present, off-screen through SDL's window surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tests/e2e/game_process.h"

namespace {

constexpr int kFrames = 10;
/// The banner strip's colour (the footer and header placeholder of the desktop host).
constexpr int kStripRgb[3] = {32, 36, 48};

struct Comparison {
    double meanDifference = 0;  // mean absolute channel difference over the compared rows
    double farOffShare = 0;     // share of pixels with a channel off by more than 24
};

/// Compares `window` with `reference` scaled to the window's size (nearest sample), rows
/// [firstRow, endRow) only.
Comparison compareRows(const engine::Image& window, const engine::Image& reference, int firstRow, int endRow) {
    Comparison c;
    long long sum = 0, far = 0, count = 0;
    for (int y = firstRow; y < endRow; ++y) {
        const int ry = std::min(reference.height - 1, static_cast<int>((y + 0.5) * reference.height / window.height));
        for (int x = 0; x < window.width; ++x) {
            const int rx = std::min(reference.width - 1, static_cast<int>((x + 0.5) * reference.width / window.width));
            const uint8_t* a = window.row(y) + x * 4;
            const uint8_t* b = reference.row(ry) + rx * 4;
            int worst = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int d = std::abs(a[ch] - b[ch]);
                sum += d;
                worst = std::max(worst, d);
            }
            far += worst > 24;
            ++count;
        }
    }
    c.meanDifference = static_cast<double>(sum) / (3.0 * count);
    c.farOffShare = static_cast<double>(far) / count;
    return c;
}

Comparison compareAboveStrip(const engine::Image& window, const engine::Image& reference, int rows) {
    return compareRows(window, reference, 0, rows);
}

bool isStripColour(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * 4;
    for (int ch = 0; ch < 3; ++ch) {
        if (std::abs(p[ch] - kStripRgb[ch]) > 6) return false;
    }
    return true;
}

struct WindowCase {
    const char* name;
    const char* device;
    bool underXvfb;
    int expectedWidth;   // the window's size on screen
    int expectedHeight;
    double maxMeanDifference;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.device << (c.underXvfb ? " under Xvfb" : " off-screen"); }

class DesktopWindowTest : public testing::TestWithParam<WindowCase> {};

/// Where the desktop host's banner placeholder shows under --ad-placeholders: the title has a
/// footer, the spa a header. None: the game as players get it, with no placeholder at all.
enum class Strip { Footer, Header, None };

/// Runs the desktop game for `frames` frames (with `extraArgs`), reads its window back and
/// compares it with the headless frame after `headlessScript`.
void expectWindowMatchesHeadless(const WindowCase& c, const std::string& headlessScript,
                                 const std::vector<std::string>& extraArgs, int frames = kFrames,
                                 Strip strip = Strip::Footer) {
    const std::string folder = e2e::freshTestFolder();
    auto run = e2e::runScript(folder, c.device, headlessScript + "shot headless.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<std::string> gameArgs{"--device", c.device, "--data-dir", folder + "/desktop-data",
                                      "--screenshot-after", std::to_string(frames), "window.png"};
    gameArgs.insert(gameArgs.end(), extraArgs.begin(), extraArgs.end());
    if (strip != Strip::None) gameArgs.push_back("--ad-placeholders");
    if (c.underXvfb) {
        ASSERT_EQ(std::system("command -v xvfb-run > /dev/null"), 0) << "xvfb-run is missing: run scripts/setup";
        std::vector<std::string> args{"-a", "-s", "-screen 0 1280x1200x24", GLOWPARLOUR_EXE};
        args.insert(args.end(), gameArgs.begin(), gameArgs.end());
        run = e2e::runProgram("xvfb-run", args, folder, {{"SDL_VIDEODRIVER", "x11"}});
    } else {
        run = e2e::runGame(gameArgs, folder, {{"SDL_VIDEODRIVER", "offscreen"}});
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Under X the window presents through its own shared-memory image; off-screen through SDL's.
    EXPECT_NE(run.err.find(c.underXvfb ? "presenting through X11 shared memory"
                                       : "presenting through SDL's window surface: the window is not an X11 window"),
              std::string::npos)
        << run.err;

    const engine::Image window = e2e::readShot(folder + "/window.png");
    const engine::Image headless = e2e::readShot(folder + "/headless.png");
    ASSERT_EQ(window.width, c.expectedWidth);
    ASSERT_EQ(window.height, c.expectedHeight);
    ASSERT_FALSE(headless.empty());

    // Off the strip the window is the game's frame; the strip itself covers the bottom (or top) rows.
    const double unit = std::min(headless.width / 768.0, headless.height / 1024.0);
    const double windowScale = static_cast<double>(window.height) / headless.height;
    const int stripRows = static_cast<int>(std::ceil(std::round(90 * unit) * windowScale)) + 2;
    const bool footer = strip == Strip::Footer;
    const Comparison cmp = strip == Strip::None ? compareRows(window, headless, 0, window.height)
                           : footer             ? compareRows(window, headless, 0, window.height - stripRows)
                                                : compareRows(window, headless, stripRows, window.height);
    EXPECT_LT(cmp.meanDifference, c.maxMeanDifference);
    EXPECT_LT(cmp.farOffShare, 0.02);
    if (strip == Strip::None) {
        for (const int y : {2, window.height - 3}) {
            EXPECT_FALSE(isStripColour(window, 3, y)) << "a placeholder strip at row " << y;
            EXPECT_FALSE(isStripColour(window, window.width - 4, y)) << "a placeholder strip at row " << y;
        }
        return;
    }
    const int stripY = footer ? window.height - 3 : 2;
    EXPECT_TRUE(isStripColour(window, 3, stripY));
    EXPECT_TRUE(isStripColour(window, window.width - 4, stripY));
    EXPECT_FALSE(isStripColour(window, window.width / 2, window.height / 2));
}

TEST_P(DesktopWindowTest, windowShowsTheTitleScreen) {
    expectWindowMatchesHeadless(GetParam(), "frames " + std::to_string(kFrames) + "\n", {});
}

TEST_P(DesktopWindowTest, windowShowsNoAdvertPlaceholderUnlessAskedFor) {
    expectWindowMatchesHeadless(GetParam(), "frames " + std::to_string(kFrames) + "\n", {}, kFrames, Strip::None);
}

TEST(DesktopInputTest, aClickInTheScaledWindowReachesTheGameAtDeviceCoordinates) {
    // The 1536 x 2048 game in an 864 x 1152 window (scale 0.5625). The title's next arrow is at
    // device (1382, 1024), so window (777, 576); the click must page to the make-up card just as
    // a headless tap at the device position does.
    const WindowCase c{"clickRetina", "ipad-retina", true, 864, 1152, 6.0};
    expectWindowMatchesHeadless(c, "tap 1382 1024\nframes " + std::to_string(kFrames) + "\n",
                                {"--click-after", "3", "777", "576"});
    // And the click did change the screen: the headless frames before and after differ.
    const std::string folder = std::string(E2E_WORK_DIR) + "/DesktopInputTest.paging";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(e2e::runScript(folder, "ipad-retina", "shot before.png\ntap 1382 1024\nshot after.png\n").exitCode, 0);
    const Comparison paged = compareAboveStrip(e2e::readShot(folder + "/before.png"),
                                               e2e::readShot(folder + "/after.png"), 1800);
    EXPECT_GT(paged.meanDifference, 6.0);
}

TEST(DesktopInputTest, aDragInTheWindowPaintsTheSpaAsTheHeadlessDragDoes) {
    // The spa card clicked (pressed before frame 2), then the bubble tool dragged twice from its
    // tray place over the face (pressed before frames 5 and 30, twenty moves each): the foam it
    // paints and the tool back in the tray must show as after the same script headless.
    const WindowCase c{"dragIpad", "ipad", false, 768, 1024, 1.0};
    const std::string toSpa = "frames 1\ndown 383 541\nframes 1\nup 383 541\nframes 2\n";
    // Each drag: down, one frame, a move and a frame each, up, one frame; then a few frames.
    const std::string strokes = "drag 525 939 260 320 0.3333\nframes 3\ndrag 525 939 500 420 0.3333\nframes 5\n";
    const std::vector<std::string> hooks{"--click-after", "2",   "383", "541", "--drag-after", "5",   "525", "939", "260",
                                         "320",           "20",  "--drag-after", "30", "525", "939", "500", "420", "20"};
    expectWindowMatchesHeadless(c, toSpa + strokes, hooks, 55, Strip::Header);
    // And the strokes did paint: the headless frames without and with them differ by more than
    // the window may differ from the headless frame, so a window without them would not pass.
    const std::string folder = std::string(E2E_WORK_DIR) + "/DesktopInputTest.strokes";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(e2e::runScript(folder, "ipad", toSpa + "frames 51\nshot plain.png\n").exitCode, 0);
    ASSERT_EQ(e2e::runScript(folder, "ipad", toSpa + strokes + "shot painted.png\n").exitCode, 0);
    const Comparison painted =
        compareRows(e2e::readShot(folder + "/plain.png"), e2e::readShot(folder + "/painted.png"), 0, 1024);
    EXPECT_GT(painted.meanDifference, c.maxMeanDifference);
    EXPECT_GT(painted.farOffShare, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopWindowTest,
                         testing::Values(WindowCase{"offscreenIphone5", "iphone5", false, 640, 1136, 1.0},
                                         WindowCase{"xvfbIpad", "ipad", true, 768, 1024, 1.0},
                                         // 1536 x 2048 does not fit a 1280 x 1200 screen: scaled to 864 x 1152.
                                         WindowCase{"xvfbIpadRetinaScaled", "ipad-retina", true, 864, 1152, 6.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopWindowTest, refusesToRunWithoutADisplay) {
    // No display, or one nobody answers at, and no explicit driver: SDL would fall back to an
    // invisible window, so the game says what to do instead (and which display it tried).
    const struct {
        std::vector<std::string> env;
        const char* reason;
    } cases[] = {
        {{"-u", "DISPLAY"}, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {{"DISPLAY=:9999"}, "cannot reach the display (DISPLAY=:9999"},
    };
    const std::string folder = e2e::freshTestFolder();
    for (const auto& c : cases) {
        std::vector<std::string> args{"-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
        args.insert(args.end(), c.env.begin(), c.env.end());
        args.insert(args.end(), {GLOWPARLOUR_EXE, "--data-dir", folder + "/data"});
        const auto run = e2e::runProgram("env", args, folder);
        EXPECT_EQ(run.exitCode, 1) << c.reason;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
    }
}

}  // namespace

/// The bounding box of the pixels of the message box's OK button colour; empty when none shows.
struct ColourBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

ColourBox okButtonBox(const engine::Image& image) {
    constexpr int kOkRgb[3] = {204, 64, 140};
    ColourBox box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.row(y) + x * 4;
            if (std::abs(p[0] - kOkRgb[0]) > 3 || std::abs(p[1] - kOkRgb[1]) > 3 || std::abs(p[2] - kOkRgb[2]) > 3) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

TEST(DesktopInputTest, theCamerasMessageBoxClosesOnItsOkClickWhichNeverReachesTheGame) {
    // Title: next arrow, make-up card; the drawer, then its camera item (home, reset, camera:
    // the third item hangs 270 below the drawer button). 0.1 s later the game's message box says
    // the picture was saved.
    const std::vector<std::string> toCamera{"--click-after", "5",  "691", "512", "--click-after", "15", "383", "541",
                                            "--click-after", "30", "60",  "140", "--click-after", "70", "60",  "410"};
    auto run = [&](const std::string& folder, int screenshotFrame, const std::vector<std::string>& moreClicks) {
        std::vector<std::string> args{"--device", "ipad", "--data-dir", folder + "/data", "--screenshot-after",
                                      std::to_string(screenshotFrame), "window.png"};
        args.insert(args.end(), toCamera.begin(), toCamera.end());
        args.insert(args.end(), moreClicks.begin(), moreClicks.end());
        return e2e::runGame(args, folder, {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_PICTURES_DIR", folder + "/pictures"}});
    };

    const std::string shown = e2e::freshTestFolder();
    auto before = run(shown, 110, {});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    const ColourBox ok = okButtonBox(e2e::readShot(shown + "/window.png"));
    ASSERT_FALSE(ok.empty()) << "the message box is not showing:\n" << before.err;
    EXPECT_NE(before.err.find("Image Saved SUccessfully"), std::string::npos) << before.err;

    const std::string answered = shown + "/answered";
    std::filesystem::create_directories(answered);
    const int okX = (ok.left + ok.right) / 2, okY = (ok.top + ok.bottom) / 2;
    auto after = run(answered, 125, {"--click-after", "110", std::to_string(okX), std::to_string(okY)});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_TRUE(okButtonBox(e2e::readShot(answered + "/window.png")).empty()) << "the message box is still there";
    // The make-up screen logs every touch that reaches it ("x->... y->..."); the menu presses are
    // claimed by their menus, so a line means the OK click went through to the game.
    EXPECT_EQ(after.err.find("x->"), std::string::npos) << after.err;
}
