// Command-line parsing of the glowparlour executable. Every mistake becomes one plain sentence;
// main() prints it and exits with status 2.
#include "platform/common/app_options.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/common/echoed_text.h"

namespace platform {

namespace {

// Accepts a decimal int that fills the whole text. A leading minus is read, so "-5" gives -5, but
// std::from_chars takes no plus sign and skips no leading blanks, so "+5" and " 5" give nothing.
// Callers set their own lower limits.
std::optional<int> parseWholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The pointer test catches trailing characters: "12px" converts to 12 but stops at the p,
    // short of the end. A number too large for int comes back as an error in ec, not as a clipped
    // value.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Same strict reading for counts and seeds, with a wider range. For an unsigned type
// std::from_chars does not accept a minus sign, so "-1" is refused instead of wrapping to a huge
// number.
std::optional<unsigned long long> parseCount(std::string_view text) {
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

/// Each of `texts` as a whole number; nothing when one is not.
template <std::size_t N>
std::optional<std::array<int, N>> parseWholeNumbers(const std::array<std::string, N>& texts) {
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto v = parseWholeNumber(texts[i]);
        // One bad text discards the whole set, so a caller never sees a partly filled array.
        if (!v) return std::nullopt;
        values[i] = *v;
    }
    return values;
}

/// The frames a test press holds the one mouse button: pressed before `press`, released before
/// `release`.
struct ButtonHold {
    // The two frames form a half-open range: press is the first frame that sees the button down,
    // release the first that sees it up again.
    long long press;
    long long release;
    std::string what;
};

/// An error when two of the hooks' presses hold the button at once (a second press while one is
/// down would be dropped, and the moves of both would mix); releasing and pressing again before
/// the same frame is fine.
std::string overlappingHolds(const AppOptions& o) {
    // Turns clicks and drags into one list of holds, sorts it by press frame and compares
    // neighbours. The result is the error sentence for the first clash found, or an empty string
    // when there is none.
    std::vector<ButtonHold> holds;
    for (const AppOptions::TestClick& c : o.testClicks) {
        // A click lasts one frame: pressed at 10, it is released before 11, so another click at 11
        // is allowed.
        holds.push_back({c.frame, c.frame + 1LL, "--click-after " + std::to_string(c.frame)});
    }
    for (const AppOptions::TestDrag& d : o.testDrags) {
        // A drag also needs a frame for the press itself before its moves: frame 10 with 5 frames
        // of moves releases before 16. A click at 15 clashes with it, one at 16 does not.
        holds.push_back({d.frame, d.frame + d.frames + 1LL,
                         "--drag-after " + std::to_string(d.frame) + " (... " + std::to_string(d.frames) + ")"});
    }
    // After sorting, neighbours are enough: when each hold ends no later than the next one starts,
    // holds further apart cannot meet either. Clicks and drags are mixed here, so the order of the
    // options on the command line does not matter.
    std::sort(holds.begin(), holds.end(), [](const ButtonHold& a, const ButtonHold& b) { return a.press < b.press; });
    for (std::size_t i = 1; i < holds.size(); ++i) {
        const ButtonHold& held = holds[i - 1];
        const ButtonHold& next = holds[i];
        // Strictly less, so a release and a new press before the same frame pass.
        if (next.press < held.release) {
            return next.what + " presses the mouse button before frame " + std::to_string(next.press) + ", while " +
                   held.what + " holds it until frame " + std::to_string(held.release) +
                   " (the test mouse has one button: one press at a time)";
        }
    }
    return {};
}

// Names for messages and the help text, joined with commas. Profiles not marked as offered are
// left out here, yet findDeviceProfile still finds them, so a device can work without being
// advertised.
std::string deviceList() {
    std::string names;
    for (const DeviceProfile& d : kDeviceProfiles) {
        if (!d.offered) continue;
        if (!names.empty()) names += ", ";
        names += d.name;
    }
    return names;
}

}  // namespace

// Exact, case-sensitive match over all profiles, offered or not. The result points into
// kDeviceProfiles and is null for an unknown name.
const DeviceProfile* findDeviceProfile(std::string_view name) {
    for (const DeviceProfile& d : kDeviceProfiles) {
        if (name == d.name) return &d;
    }
    return nullptr;
}

// Splits at the first lower-case x and parses both sides strictly. "768x1024" gives 768 and 1024;
// "768x1024x2" fails because the second part, "1024x2", is no whole number; "x1024" fails on its
// empty first part.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = parseWholeNumber(text.substr(0, x));
    const auto h = parseWholeNumber(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    // The number parser lets zero and negative values through, so both sides are bounded here,
    // from 1 to kMaxWindowSide inclusive.
    if (*w < 1 || *h < 1 || *w > kMaxWindowSide || *h > kMaxWindowSide) return std::nullopt;
    return std::pair{*w, *h};
}

// Works in two passes: the loop reads the arguments from left to right and checks each value
// alone, then the tests after it judge combinations, so the order of options does not change which
// combinations are allowed. The first mistake ends parsing. A repeated option overwrites its
// earlier value, except that clicks and drags add up.
ParsedOptions parseAppOptions(const std::vector<std::string>& args, const std::string& defaultAssetsDir) {
    ParsedOptions parsed;
    AppOptions& o = parsed.options;
    o.assetsDir = defaultAssetsDir;
    // These flags record that an option was given, which the stored values cannot tell: a size or
    // seed equal to the default looks the same as none.
    bool sawDevice = false;
    bool sawWindow = false;
    bool sawSeed = false;

    // Returns a copy of the result with the message set. Options read before the mistake are still
    // in it, so a caller must look at error before using them.
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options that take a value: the value is the next argument.
        auto value = [&](std::string& out) {
            // Fails without touching i or out when the option is the last argument.
            if (i + 1 >= args.size()) return false;
            // Moving i makes the loop skip the value. The next argument is taken whatever it looks
            // like, so "--script --headless" names a script file called "--headless".
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--ad-placeholders") {
            o.adPlaceholders = true;
        } else if (arg == "--device") {
            if (!value(v)) return fail("--device needs a device name (" + deviceList() + ")");
            const DeviceProfile* d = findDeviceProfile(v);
            if (!d) return fail("unknown device " + echoedText(v) + " (known devices: " + deviceList() + ")");
            // Name and size are set together, so the name describes the size in use; --window
            // clears the name for the same reason.
            o.deviceName = d->name;
            o.width = d->width;
            o.height = d->height;
            sawDevice = true;
        } else if (arg == "--window") {
            if (!value(v)) return fail("--window needs a size WxH, e.g. 768x1024");
            const auto size = parseWindowSize(v);
            if (!size) {
                return fail("bad window size " + echoedText(v) + " (expected WxH with whole numbers from 1 to " +
                            std::to_string(kMaxWindowSide) + ", e.g. 768x1024)");
            }
            o.deviceName.clear();
            o.width = size->first;
            o.height = size->second;
            sawWindow = true;
        } else if (arg == "--assets") {
            // An empty argument counts as a value for the helper, so the folder and file options
            // that need a real name test for it separately.
            if (!value(v) || v.empty()) return fail("--assets needs a folder");
            o.assetsDir = v;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (arg == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a script file");
            o.scriptPath = v;
        } else if (arg == "--monkey") {
            if (!value(v)) return fail("--monkey needs a number of events");
            const auto events = parseCount(v);
            // The upper limit is tested while the count is still unsigned, so the cast to long
            // long below only sees values from 1 to kMaxMonkeyEvents.
            if (!events || *events < 1 || *events > static_cast<unsigned long long>(kMaxMonkeyEvents)) {
                return fail("--monkey needs a number of events from 1 to " + std::to_string(kMaxMonkeyEvents) + ", got " +
                            echoedText(v));
            }
            o.monkeyEvents = static_cast<long long>(*events);
        } else if (arg == "--seed") {
            if (!value(v)) return fail("--seed needs a whole number");
            const auto seed = parseCount(v);
            if (!seed) return fail("--seed needs a whole number of 0 or more, got " + echoedText(v));
            // Zero is a valid seed, so its presence is kept in sawSeed and not read from the
            // value.
            o.monkeySeed = *seed;
            sawSeed = true;
        } else if (arg == "--monkey-dump") {
            if (!value(v) || v.empty()) return fail("--monkey-dump needs a dump file");
            o.monkeyDumpPath = v;
        } else if (arg == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file to write the session to");
            o.recordPath = v;
        } else if (arg == "--pixel-order") {
            if (!value(v)) return fail("--pixel-order needs rgba or bgra");
            o.pixelOrder = engine::parsePixelOrder(v);
            if (!o.pixelOrder) return fail("unknown pixel order " + echoedText(v) + " (rgba or bgra)");
        } else if (arg == "--screenshot-after") {
            std::string file;
            // The || runs the two reads in order, so the frame count is taken first and the file
            // second; if the first is missing, the second is not tried.
            if (!value(v) || !value(file)) return fail("--screenshot-after needs a frame count and a PNG file");
            const auto frames = parseWholeNumber(v);
            if (!frames || *frames < 1) return fail("--screenshot-after needs a frame count of 1 or more, got " + echoedText(v));
            o.screenshotAfterFrames = *frames;
            o.screenshotPath = file;
        } else if (arg == "--click-after") {
            std::string x, y;
            if (!value(v) || !value(x) || !value(y)) return fail("--click-after needs a frame count and X Y");
            const auto frames = parseWholeNumber(v);
            const auto px = parseWholeNumber(x);
            const auto py = parseWholeNumber(y);
            // Only the frame has a lower limit. X and Y may be any int, negative ones included.
            if (!frames || *frames < 1 || !px || !py) return fail("--click-after needs whole numbers: N (1 or more), X and Y");
            o.testClicks.push_back({*frames, *px, *py});
        } else if (arg == "--drag-after") {
            std::array<std::string, 6> texts;
            // Takes six arguments in the order N, X1, Y1, X2, Y2, M, which is why index 0 is the
            // start frame and index 5 the number of frames in the checks below.
            for (std::string& t : texts) {
                if (!value(t)) return fail("--drag-after needs a frame count N, X1 Y1 X2 Y2 and a number of frames M");
            }
            const auto n = parseWholeNumbers(texts);
            if (!n || (*n)[0] < 1 || (*n)[5] < 1) {
                return fail("--drag-after needs whole numbers: N (1 or more), X1 Y1 X2 Y2 and M (1 or more), got " +
                            echoedText(texts[0] + " " + texts[1] + " " + texts[2] + " " + texts[3] + " " + texts[4] +
                                       " " + texts[5]));
            }
            o.testDrags.push_back({(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]});
        } else if (arg == "--quit-after") {
            if (!value(v)) return fail("--quit-after needs a frame count");
            const auto frames = parseWholeNumber(v);
            if (!frames || *frames < 1) return fail("--quit-after needs a frame count of 1 or more, got " + echoedText(v));
            o.quitAfterFrames = *frames;
        } else if (arg == "--stall-after") {
            std::string file;
            if (!value(v) || !value(file) || file.empty()) return fail("--stall-after needs a frame count and a file");
            const auto frames = parseWholeNumber(v);
            if (!frames || *frames < 1) return fail("--stall-after needs a frame count of 1 or more, got " + echoedText(v));
            o.stallAfterFrames = *frames;
            o.stallPath = file;
        } else if (arg == "--frame-stats") {
            if (!value(v) || v.empty()) return fail("--frame-stats needs a file to write the frame figures to");
            o.frameStatsPath = v;
        } else {
            // Arguments without a leading dash end here too, since no positional arguments exist.
            return fail("unknown option " + echoedText(arg));
        }
    }

    // Comes before the combination tests, so --help works beside options that would clash. It
    // comes after the loop, though, so an unknown option or bad value next to --help is still an
    // error.
    if (o.help || o.version) return parsed;
    if (sawDevice && sawWindow) return fail("--device and --window both set the window size; give only one");
    // Accepted counts start at 1, so a count above zero means --monkey was given.
    const bool monkey = o.monkeyEvents > 0;
    if (monkey && !o.scriptPath.empty()) return fail("--monkey and --script both drive the game; give only one");
    if (!monkey && (sawSeed || !o.monkeyDumpPath.empty())) return fail("--seed and --monkey-dump go with --monkey N");
    // A script or the monkey only makes sense on the virtual clock, so either implies --headless.
    if (!o.scriptPath.empty() || monkey) o.headless = true;
    // A script or monkey run has already switched headless on, so this catches a bare --headless
    // with nothing to drive the game.
    if (o.headless && o.scriptPath.empty() && !monkey) return fail("--headless needs --script FILE or --monkey N (they drive the game)");
    // Reads the headless value set just above, so "--script a.txt --quit-after 10" is refused even
    // without --headless on the command line. Accepted frame counts start at 1, which lets a value
    // above zero stand for a given option.
    if (o.headless && (o.screenshotAfterFrames > 0 || !o.testClicks.empty() || !o.testDrags.empty() ||
                       o.quitAfterFrames > 0 || !o.frameStatsPath.empty() || o.stallAfterFrames > 0)) {
        return fail("--screenshot-after, --click-after, --drag-after, --quit-after, --stall-after and --frame-stats are "
                    "for the desktop window; scripts use 'shot', 'tap' and 'drag' and end by themselves");
    }
    if (o.headless && o.adPlaceholders) {
        return fail("--ad-placeholders is for the desktop window; headless runs only record the advert requests");
    }
    if (o.headless && !o.recordPath.empty()) {
        return fail("--record is for the desktop window; a headless run is a script already");
    }
    // Runs once all clicks and drags are collected, since a clash can lie between any two of them.
    // For example, "--drag-after 10 0 0 50 50 5 --click-after 12 5 5" fails because the drag holds
    // the button until frame 16.
    if (std::string overlap = overlappingHolds(o); !overlap.empty()) return fail(std::move(overlap));
    return parsed;
}

// The text is a raw string, so line breaks and columns print as typed. It is closed and reopened
// around deviceList() to keep the device names in step with the profile table; the other options
// are written by hand and must be changed together with parseAppOptions.
std::string usageText(const std::string& program) {
    std::string text = "Usage: " + program + R"( [options]

Plays Glow Parlour in a window, or headless from a script.

Options:
  --device NAME     window size of a device: )" + deviceList() + R"(
                    (default: ipad, 768x1024); iphone5-land (1136x640) also works, kept as a
                    landscape edge case of the portrait layout, not a layout to play in
  --window WxH      any window size instead of a device, e.g. 800x1200
  --assets DIR      folder with the game's pictures and sounds
                    (default: the installed ones beside the executable, else the build's)
  --data-dir DIR    writable folder for settings and the snapshot
                    (default: $XDG_DATA_HOME/glowparlour or ~/.local/share/glowparlour)
  --ad-placeholders  in the window, show a grey placeholder strip for the game's banner adverts
                    and a short placeholder screen for its video advert (to check the layout
                    under them); without it advert requests show nothing
  --headless        no window and no sound device; needs --script
  --script FILE     run FILE on the virtual clock (1/60 s per frame), then exit (implies --headless)
  --monkey N        play N random events headless (taps, drags, several fingers, background),
                    checking after each that the game stays within its bounds (implies --headless)
  --seed S          the random seed of --monkey (default 1); a seed replays its run exactly
  --monkey-dump FILE  write the game's state as JSON after the last --monkey event
  --record FILE     write the session in the window to FILE as a script that replays it
                    headless, frame for frame (the same window size is needed to replay it)
  --pixel-order rgba|bgra  the channel order of pictures in memory (default: the window's own,
                    rgba headless); shots, dumps and files are the same in either order
  --version         show the version
  --help            show this text

Script lines ('#' starts a comment; coordinates are view coordinates, origin top-left, y down):
  down X Y [ID] | move X Y [ID] | up X Y [ID]    touch events (ID defaults to 0)
  cancel X Y [ID]                                a touch the system took away
  tap X Y                                        down, one frame, up, one frame
  drag X1 Y1 X2 Y2 SECONDS                       down, a move every frame, up, one frame
  wait SECONDS | frames N                        run frames
  dump FILE | shot FILE                          write the game's state as JSON / the window as PNG
  background | foreground                        send the game to the background and back
  session WxH SEED                               first line of a recording: its window and seed
  checkpoint FRAME HASH | end FRAME HASH         a recording's state at FRAME (end: its last)

Exit status: 0 when the game, script or monkey run ends, 2 on a bad option or script, 1 when the
window or the game cannot start, 3 when a --monkey run breaks a bound ("monkey: seed S event E: ...")
or a recording's replay parts from it (the message names the frame) or the recording was cut short.
)";
    return text;
}

}  // namespace platform
