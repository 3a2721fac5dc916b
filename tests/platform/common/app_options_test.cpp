// The command line of glowparlour: defaults, device profiles, --window sizes, folders and --monkey.
#include <gtest/gtest.h>

#include "platform/common/app_options.h"

namespace {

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
    EXPECT_TRUE(window.options.deviceName.empty());
}

TEST(AppOptionsTest, scriptImpliesHeadlessAndFoldersAreKept) {
    const auto parsed =
        platform::parseAppOptions({"--script", "s.txt", "--assets", "/as", "--data-dir", "/dd"}, "default");
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.scriptPath, "s.txt");
    EXPECT_EQ(parsed.options.assetsDir, "/as");
    EXPECT_EQ(parsed.options.dataDir, "/dd");
}

TEST(AppOptionsTest, monkeyImpliesHeadlessWithItsSeedAndDump) {
    const auto parsed = platform::parseAppOptions(
        {"--monkey", "1000000", "--seed", "18446744073709551615", "--window", "1136x640", "--monkey-dump", "d.json"}, "a");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.monkeyEvents, 1000000);
    EXPECT_EQ(parsed.options.monkeySeed, 18446744073709551615ull);
    EXPECT_EQ(parsed.options.monkeyDumpPath, "d.json");
    EXPECT_EQ(parsed.options.width, 1136);

    const auto byDefault = platform::parseAppOptions({"--monkey", "3"}, "a");
    ASSERT_TRUE(byDefault.ok()) << byDefault.error;
    EXPECT_EQ(byDefault.options.monkeySeed, 1u);
    EXPECT_EQ(byDefault.options.monkeyEvents, 3);

    for (const char* bad : {"0", "1000000001", "1e6", "+5", " 5"}) {
        EXPECT_FALSE(platform::parseAppOptions({"--monkey", bad}, "a").ok()) << bad;
    }
    for (const char* bad : {"-1", "18446744073709551616", "seed"}) {
        EXPECT_FALSE(platform::parseAppOptions({"--monkey", "5", "--seed", bad}, "a").ok()) << bad;
    }
}

TEST(AppOptionsTest, windowSizesMustBeWholePositiveNumbers) {
    for (const char* bad : {"", "x", "10x", "x10", "10x10x", "-5x10", "10x0", "1.5x10", "10 x10", "9000x10"}) {
        EXPECT_FALSE(platform::parseWindowSize(bad)) << bad;
    }
    EXPECT_EQ(platform::parseWindowSize("1x8192"), (std::pair{1, 8192}));
}

}  // namespace
