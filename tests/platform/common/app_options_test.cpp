// The command line of glowparlour: defaults, device profiles, --window sizes, folders, --monkey and the
// desktop window's hidden hooks (clicks, drags, quitting, frame stats).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/common/app_options.h"

namespace {

// Checks how parseAppOptions() turns a list of arguments and a default assets folder into options
// or an error text, together with usageText(), parseWindowSize() and the kDeviceProfiles table
// they should agree with. A test passes arguments without the program's name, asks ok() and then
// reads either `options` or `error`. Plain tests cover the single options, while a table of cases
// covers the desktop window's hooks, whose timing and mix with headless runs can be refused. Error
// and usage texts are compared word for word in places, so rewording them means changing these
// tests too.
TEST(AppOptionsTest, defaultsAreTheIpadAndTheBuildAssets) {
    const auto parsed = platform::parseAppOptions({}, "/built/assets");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.deviceName, "ipad");
    EXPECT_EQ(parsed.options.width, 768);
    EXPECT_EQ(parsed.options.height, 1024);
    EXPECT_EQ(parsed.options.assetsDir, "/built/assets");
    EXPECT_TRUE(parsed.options.dataDir.empty());
    EXPECT_FALSE(parsed.options.headless);
}

TEST(AppOptionsTest, advertPlaceholdersAreOffUnlessAskedFor) {
    EXPECT_FALSE(platform::parseAppOptions({}, "a").options.adPlaceholders);
    EXPECT_FALSE(platform::parseAppOptions({"--device", "ipad"}, "a").options.adPlaceholders);
    EXPECT_TRUE(platform::parseAppOptions({"--ad-placeholders"}, "a").options.adPlaceholders);
    // An option has to appear in the usage text as well as parse; find() gives npos when it is
    // missing.
    EXPECT_NE(platform::usageText("glowparlour").find("--ad-placeholders"), std::string::npos);
}

TEST(AppOptionsTest, thePixelOrderIsTheWindowsOwnUnlessNamed) {
    // No value means that no order was named, which is distinct from either named order.
    EXPECT_FALSE(platform::parseAppOptions({}, "a").options.pixelOrder);
    EXPECT_EQ(platform::parseAppOptions({"--pixel-order", "bgra"}, "a").options.pixelOrder, engine::PixelOrder::Bgra);
    EXPECT_EQ(platform::parseAppOptions({"--pixel-order", "rgba"}, "a").options.pixelOrder, engine::PixelOrder::Rgba);
    EXPECT_EQ(platform::parseAppOptions({"--pixel-order"}, "a").error, "--pixel-order needs rgba or bgra");
    // Names are case-sensitive, and the error repeats the refused word as it was typed.
    EXPECT_EQ(platform::parseAppOptions({"--pixel-order", "RGBA"}, "a").error, "unknown pixel order 'RGBA' (rgba or bgra)");
    EXPECT_NE(platform::usageText("glowparlour").find("--pixel-order rgba|bgra"), std::string::npos);
}

TEST(AppOptionsTest, theLandscapeEdgeCaseWorksWhenNamedButIsNotOfferedBesideTheDevices) {
    const auto named = platform::parseAppOptions({"--device", "iphone5-land"}, "a");
    ASSERT_TRUE(named.ok()) << named.error;
    EXPECT_EQ(named.options.width, 1136);
    EXPECT_EQ(named.options.height, 640);

    // An unknown device is used only to obtain the error's list of device names.
    const std::string refused = platform::parseAppOptions({"--device", "toaster"}, "a").error;
    const std::string usage = platform::usageText("glowparlour");
    const std::size_t lineStart = usage.find("--device NAME");
    // The line's names each end in ", " or the line's end: a comma at the end makes them alike.
    const std::string deviceLine = usage.substr(lineStart, usage.find('\n', lineStart) - lineStart) + ",";
    for (const auto& d : platform::kDeviceProfiles) {
        const std::string name = d.name;
        // A name counts only together with the character that ends it in the list, a comma or the
        // closing bracket. Without that, "ipad" would be found inside "ipad-retina" and "iphone5"
        // inside "iphone5-land".
        const bool listedInError = refused.find(name + ",") != std::string::npos || refused.find(name + ")") != std::string::npos;
        // The leading space and the trailing comma tie the match to a whole name, and the comma
        // added to the line above lets the last name match too.
        const bool listedInUsage = deviceLine.find(" " + name + ",") != std::string::npos;
        // Both lists must follow the table's `offered` flag in both directions: offered names
        // appear and the others do not.
        EXPECT_EQ(listedInError, d.offered) << name << ": " << refused;
        EXPECT_EQ(listedInUsage, d.offered) << name << ": " << deviceLine;
    }
    // Repeated with the literal name, so the test still fails if the table's flag itself were
    // switched on.
    EXPECT_EQ(refused.find("iphone5-land"), std::string::npos) << refused;
    EXPECT_EQ(deviceLine.find("iphone5-land"), std::string::npos) << deviceLine;
    // Pins the order of the offered names and that the list ends there.
    EXPECT_NE(refused.find("ipad, ipad-retina, iphone5, phone-hd)"), std::string::npos) << refused;
    // The line break and the indent are part of the expected text, so wrapping the usage text
    // differently also fails here.
    EXPECT_NE(usage.find("iphone5-land (1136x640) also works, kept as a\n                    landscape edge case of the portrait "
                         "layout, not a layout to play in"),
              std::string::npos)
        << usage;
}

TEST(AppOptionsTest, everyDeviceHasItsSizeAndWindowOverridesIt) {
    for (const auto& d : platform::kDeviceProfiles) {
        const auto parsed = platform::parseAppOptions({"--device", d.name}, "a");
        ASSERT_TRUE(parsed.ok()) << d.name;
        EXPECT_EQ(parsed.options.width, d.width) << d.name;
        EXPECT_EQ(parsed.options.height, d.height) << d.name;
    }
    const auto window = platform::parseAppOptions({"--window", "800x1200"}, "a");
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(window.options.width, 800);
    EXPECT_EQ(window.options.height, 1200);
    // A custom size belongs to no profile, so the default name "ipad" must not be left standing
    // beside it.
    EXPECT_TRUE(window.options.deviceName.empty());
}

TEST(AppOptionsTest, scriptImpliesHeadlessAndFoldersAreKept) {
    const auto parsed =
        platform::parseAppOptions({"--script", "s.txt", "--assets", "/as", "--data-dir", "/dd"}, "default");
    ASSERT_TRUE(parsed.ok());
    // --headless is never passed; --script alone has to turn it on.
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.scriptPath, "s.txt");
    // --assets replaces the default folder given as the second argument.
    EXPECT_EQ(parsed.options.assetsDir, "/as");
    EXPECT_EQ(parsed.options.dataDir, "/dd");
}

TEST(AppOptionsTest, monkeyImpliesHeadlessWithItsSeedAndDump) {
    const auto parsed = platform::parseAppOptions(
        {"--monkey", "1000000", "--seed", "18446744073709551615", "--window", "1136x640", "--monkey-dump", "d.json"}, "a");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.monkeyEvents, 1000000);
    // This is 2^64 - 1, the largest 64-bit seed. Reading it through a signed integer or a double
    // would not give this value back.
    EXPECT_EQ(parsed.options.monkeySeed, 18446744073709551615ull);
    EXPECT_EQ(parsed.options.monkeyDumpPath, "d.json");
    EXPECT_EQ(parsed.options.width, 1136);

    const auto byDefault = platform::parseAppOptions({"--monkey", "3"}, "a");
    ASSERT_TRUE(byDefault.ok()) << byDefault.error;
    // Without --seed the seed is a fixed 1, so two plain runs use the same one.
    EXPECT_EQ(byDefault.options.monkeySeed, 1u);
    EXPECT_EQ(byDefault.options.monkeyEvents, 3);

    // Besides values out of range, forms that a lenient number parser would take are refused: an
    // exponent, a plus sign and a leading space.
    for (const char* bad : {"0", "1000000001", "1e6", "+5", " 5"}) {
        EXPECT_FALSE(platform::parseAppOptions({"--monkey", bad}, "a").ok()) << bad;
    }
    // 18446744073709551616 is 2^64, one more than the seed can hold, and has to be an error
    // instead of wrapping to 0. "-1" is listed because strtoull-style parsing would accept it and
    // wrap it to the largest value.
    for (const char* bad : {"-1", "18446744073709551616", "seed"}) {
        EXPECT_FALSE(platform::parseAppOptions({"--monkey", "5", "--seed", bad}, "a").ok()) << bad;
    }
}

TEST(AppOptionsTest, windowSizesMustBeWholePositiveNumbers) {
    // Covers a missing side, text after the second number, a sign, a zero, a fraction, a space
    // inside and a side that is too large.
    for (const char* bad : {"", "x", "10x", "x10", "10x10x", "-5x10", "10x0", "1.5x10", "10 x10", "9000x10"}) {
        EXPECT_FALSE(platform::parseWindowSize(bad)) << bad;
    }
    // Both numbers are accepted here, so a side may be as small as 1 and as large as 8192, while
    // 9000 above is refused.
    EXPECT_EQ(platform::parseWindowSize("1x8192"), (std::pair{1, 8192}));
}

}  // namespace

namespace {

// The desktop's hidden hooks: clicks, drags, quitting and the frame stats.

struct HookCase {
    const char* name;
    // Passed to the parser as they stand, one string for each word of the command line.
    std::vector<std::string> args;
    /// Empty: the command line is good; otherwise a piece of the error it must give.
    const char* error;
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class AppOptionsHookTest : public testing::TestWithParam<HookCase> {};

TEST_P(AppOptionsHookTest, goodHooksParseAndBadOnesSayWhy) {
    const HookCase& c = GetParam();
    const auto parsed = platform::parseAppOptions(c.args, "a");
    // The test looks at the first character of `error` to choose between a line that must parse
    // and one that must be refused.
    if (*c.error == '\0') {
        EXPECT_TRUE(parsed.ok()) << parsed.error;
    } else {
        // Fatal, because searching the error text makes no sense if the line was accepted.
        ASSERT_FALSE(parsed.ok());
        // Looks for a piece of the message only, so a case lists just the words that tell its
        // reason apart.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

// The timing cases rest on how long the mouse button is held. A drag given at frame N over F
// frames holds it until frame N + F + 1: 3 + 30 + 1 = 34 in dragsAtOnce, so the drag at 20
// clashes. In clickWhileDragging it is 5 + 10 + 1 = 16, so a click at 15 is refused, while
// dragAndClickInTurn clicks at 16, the first free frame. The order of the options on the line does
// not matter. The headless cases pair each hook with --script or --monkey, which both imply a run
// without a window.
INSTANTIATE_TEST_SUITE_P(
    Hooks, AppOptionsHookTest,
    testing::Values(
        HookCase{"dragAndClickInTurn", {"--drag-after", "5", "1", "2", "3", "4", "10", "--click-after", "16", "0", "0"}, ""},
        // Released and pressed again before the same frame: one after the other, not at once.
        HookCase{"clickRightAfterAClick", {"--click-after", "5", "1", "1", "--click-after", "6", "2", "2"}, ""},
        HookCase{"dragsGivenOutOfOrder",
                 {"--drag-after", "40", "1", "1", "2", "2", "5", "--drag-after", "3", "1", "1", "2", "2", "30"}, ""},
        HookCase{"negativeCoordinatesLeaveTheWindow", {"--drag-after", "1", "-5", "-5", "-1", "-1", "1"}, ""},
        HookCase{"quitAndStats", {"--quit-after", "1", "--frame-stats", "stats.txt"}, ""},
        HookCase{"dragMissesItsFrames", {"--drag-after", "5", "1", "2", "3", "4"}, "--drag-after needs a frame count N"},
        HookCase{"dragOfNoFrames", {"--drag-after", "5", "1", "2", "3", "4", "0"}, "'5 1 2 3 4 0'"},
        HookCase{"dragBeforeFrameZero", {"--drag-after", "0", "1", "2", "3", "4", "1"}, "N (1 or more)"},
        HookCase{"dragAtAFraction", {"--drag-after", "5", "1.5", "2", "3", "4", "1"}, "whole numbers"},
        HookCase{"dragOfWords", {"--drag-after", "5", "1", "2", "3", "4", "ten"}, "whole numbers"},
        HookCase{"clickWhileDragging", {"--drag-after", "5", "1", "2", "3", "4", "10", "--click-after", "15", "0", "0"},
                 "--click-after 15 presses the mouse button before frame 15, while --drag-after 5"},
        HookCase{"dragsAtOnce",
                 {"--drag-after", "3", "1", "1", "2", "2", "30", "--drag-after", "20", "1", "1", "2", "2", "5"},
                 "holds it until frame 34"},
        HookCase{"twoClicksOnOneFrame", {"--click-after", "5", "1", "1", "--click-after", "5", "2", "2"}, "one press at a time"},
        HookCase{"quitBeforeFrameOne", {"--quit-after", "0"}, "--quit-after needs a frame count of 1 or more, got '0'"},
        HookCase{"quitAtNoFrame", {"--quit-after"}, "--quit-after needs a frame count"},
        HookCase{"quitAtAWord", {"--quit-after", "soon"}, "got 'soon'"},
        HookCase{"statsWithoutAFile", {"--frame-stats"}, "--frame-stats needs a file"},
        HookCase{"statsToAnEmptyName", {"--frame-stats", ""}, "--frame-stats needs a file"},
        HookCase{"headlessDrag", {"--script", "s", "--drag-after", "1", "1", "1", "2", "2", "3"}, "for the desktop window"},
        HookCase{"headlessQuit", {"--monkey", "5", "--quit-after", "3"}, "for the desktop window"},
        HookCase{"headlessStats", {"--script", "s", "--frame-stats", "f"}, "for the desktop window"},
        HookCase{"headlessClick", {"--script", "s", "--click-after", "1", "1", "1"}, "for the desktop window"},
        HookCase{"stallOnAFile", {"--stall-after", "3", "pipe"}, ""},
        HookCase{"stallWithoutAFile", {"--stall-after", "3"}, "--stall-after needs a frame count and a file"},
        HookCase{"stallOnAnEmptyName", {"--stall-after", "3", ""}, "--stall-after needs a frame count and a file"},
        HookCase{"stallBeforeFrameOne", {"--stall-after", "0", "pipe"}, "of 1 or more, got '0'"},
        HookCase{"headlessStall", {"--monkey", "5", "--stall-after", "3", "pipe"}, "for the desktop window"},
        HookCase{"adPlaceholdersInTheWindow", {"--ad-placeholders", "--device", "iphone5"}, ""},
        HookCase{"adPlaceholdersHeadless", {"--script", "s", "--ad-placeholders"}, "--ad-placeholders is for the desktop window"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppOptionsHookValuesTest, theHooksKeepWhatTheyWereGiven) {
    // The first drag is over by frame 7 + 12 + 1 = 20, so the second one at 30 does not clash and
    // both can be kept.
    const auto parsed = platform::parseAppOptions({"--drag-after", "7", "10", "-20", "30", "40", "12", "--drag-after", "30",
                                                   "1", "2", "3", "4", "1", "--quit-after", "600", "--frame-stats", "f.txt"},
                                                  "a");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto& drags = parsed.options.testDrags;
    // Fatal, because the lines below index both drags.
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0].frame, 7);
    EXPECT_EQ(drags[0].x1, 10);
    // A point outside the window keeps its sign and is not clamped to 0.
    EXPECT_EQ(drags[0].y1, -20);
    EXPECT_EQ(drags[0].x2, 30);
    EXPECT_EQ(drags[0].y2, 40);
    EXPECT_EQ(drags[0].frames, 12);
    EXPECT_EQ(drags[1].frame, 30);
    EXPECT_EQ(drags[1].frames, 1);
    EXPECT_EQ(parsed.options.quitAfterFrames, 600);
    EXPECT_EQ(parsed.options.frameStatsPath, "f.txt");
    // Unlike --script and --monkey, the hooks leave the run in its window.
    EXPECT_FALSE(parsed.options.headless);

    const auto none = platform::parseAppOptions({}, "a");
    EXPECT_TRUE(none.options.testDrags.empty());
    // --quit-after accepts only 1 or more, so any value below 1 can stand for "not given"; the
    // test does not tie itself to one of them.
    EXPECT_LT(none.options.quitAfterFrames, 1);
    EXPECT_TRUE(none.options.frameStatsPath.empty());
}

}  // namespace

namespace {

TEST(AppOptionsTest, versionStopsBeforeAnyOtherCheck) {
    // Local to the test: a command line and whether it must be taken as a request for the version.
    struct Case {
        std::vector<std::string> args;
        bool version;
    };
    const Case cases[] = {
        {{"--version"}, true},
        // Conflicting options are not reported when only the version was asked for.
        {{"--device", "ipad", "--window", "10x10", "--version"}, true},
        {{"--device", "ipad"}, false},
    };
    for (const Case& c : cases) {
        const auto parsed = platform::parseAppOptions(c.args, "a");
        // Every case must parse without an error, including the one whose other options conflict,
        // so --version has to win even when it comes last.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.options.version, c.version) << c.args.front();
    }
    EXPECT_NE(platform::usageText("glowparlour").find("--version"), std::string::npos);
}

}  // namespace
