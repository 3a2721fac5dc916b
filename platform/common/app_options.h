// The executable's command line: device profiles, window size, folders, headless script, and the
// desktop front end's hidden test and measuring hooks (screenshot, clicks, drags, quit, frame
// stats). Parsing only; the runners act on the result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/pixel_order.h"

namespace platform {

/// A named window size the game can be started at.
struct DeviceProfile {
    const char* name;
    int width;
    int height;
    /// False for a size that is kept only as an edge case of the portrait layout: it works when
    /// named, but is not offered beside the devices to play on.
    bool offered = true;
};

inline constexpr DeviceProfile kDeviceProfiles[] = {
    {"ipad", 768, 1024},
    {"ipad-retina", 1536, 2048},
    {"iphone5", 640, 1136},
    // The tall phone turned on its side: the portrait layout's mapping leaves a black band across
    // the spa and puts parts of the dress-up and certificate screens off the edges.
    {"iphone5-land", 1136, 640, false},
    {"phone-hd", 1080, 1920},
};
inline constexpr const char* kDefaultDevice = "ipad";
/// Largest window side accepted by --window (keeps a typo from allocating gigabytes).
inline constexpr int kMaxWindowSide = 8192;
/// Most events one --monkey run accepts (a billion: days of play on the virtual clock).
inline constexpr long long kMaxMonkeyEvents = 1000000000;

const DeviceProfile* findDeviceProfile(std::string_view name);
/// "WxH" with both sides whole numbers in 1..kMaxWindowSide; nothing else.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text);

struct AppOptions {
    /// The device named on the command line (empty when --window gave the size).
    std::string deviceName = kDefaultDevice;
    int width = 768;
    int height = 1024;
    std::string assetsDir;
    /// Empty: the default writable directory.
    std::string dataDir;
    bool headless = false;
    std::string scriptPath;
    bool help = false;
    /// --ad-placeholders: the desktop window shows a grey strip for the banner requests and a
    /// short screen for the video advert, to check the layout under them. Off, as players get it:
    /// the requests are only recorded.
    bool adPlaceholders = false;
    /// --version: print the version and stop.
    bool version = false;
    /// --monkey N: play N random events headless instead of a script (0: no monkey run).
    long long monkeyEvents = 0;
    /// --seed S: the monkey's random seed; the same seed plays the same events.
    unsigned long long monkeySeed = 1;
    /// --monkey-dump FILE: the dump written after the last monkey event.
    std::string monkeyDumpPath;
    /// --record FILE: the desktop session written as a script that replays it headless.
    std::string recordPath;
    /// --pixel-order rgba|bgra: the channel order of every picture in memory. Unset: the desktop
    /// takes its window's own (no conversion when frames are shown), headless runs R, G, B, A.
    /// Files, dumps and shots are the same either way.
    std::optional<engine::PixelOrder> pixelOrder;
    /// Desktop test hook (--screenshot-after N FILE): read the window back after N frames, write
    /// it as PNG and quit. Not listed in --help.
    int screenshotAfterFrames = -1;
    std::string screenshotPath;
    /// Desktop test hook (--click-after N X Y, repeatable): a left click at window pixel (X, Y),
    /// pressed before frame N and released before frame N + 1, sent through SDL's event queue as
    /// a mouse would. Not listed in --help.
    struct TestClick {
        int frame = 0;
        int x = 0;
        int y = 0;
    };
    std::vector<TestClick> testClicks;
    /// Desktop test hook (--drag-after N X1 Y1 X2 Y2 M, repeatable): the left button pressed at
    /// window pixel (X1, Y1) before frame N, moved evenly over M frames to (X2, Y2) (one motion
    /// before each of frames N + 1 .. N + M) and released there before frame N + M + 1. Not
    /// listed in --help.
    struct TestDrag {
        int frame = 0;
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        int frames = 1;
    };
    std::vector<TestDrag> testDrags;
    /// Desktop hook (--quit-after N): close the window after frame N, exit status 0. Not listed
    /// in --help.
    int quitAfterFrames = -1;
    /// Desktop hook (--frame-stats FILE): at exit, write the frame rate and the frames' work
    /// times as `key value` lines. Not listed in --help.
    std::string frameStatsPath;
    /// Desktop test hook (--stall-after N FILE): after frame N the frame loop opens FILE for
    /// reading and waits there, as a main thread stuck in a blocking call would (a named pipe with
    /// no writer never lets it go). Not listed in --help.
    int stallAfterFrames = -1;
    std::string stallPath;
};

struct ParsedOptions {
    AppOptions options;
    /// Empty when the command line was good.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Parses the arguments after the program name. `defaultAssetsDir` is used without --assets.
ParsedOptions parseAppOptions(const std::vector<std::string>& args, const std::string& defaultAssetsDir);

/// The --help text.
std::string usageText(const std::string& program);

}  // namespace platform
