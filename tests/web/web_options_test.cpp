// The page address's settings: devices, sizes, test mode and its missing asset, and every mistake
// refused with a sentence naming it.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/web/web_options.h"

namespace {

using platform::parseWebOptions;

struct GoodAddress {
    const char* query;
    const char* device;
    int width, height;
    bool testMode;
    const char* missing;
};

void PrintTo(const GoodAddress& c, std::ostream* os) { *os << '"' << c.query << '"'; }

class GoodAddresses : public testing::TestWithParam<GoodAddress> {};

TEST_P(GoodAddresses, GiveTheirSizeAndMode) {
    const GoodAddress& c = GetParam();
    const auto parsed = parseWebOptions(c.query);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.deviceName, c.device);
    EXPECT_EQ(parsed.options.width, c.width);
    EXPECT_EQ(parsed.options.height, c.height);
    EXPECT_EQ(parsed.options.testMode, c.testMode);
    EXPECT_EQ(parsed.options.missingAsset, c.missing);
}

INSTANTIATE_TEST_SUITE_P(Queries, GoodAddresses, testing::Values(
    GoodAddress{"", "ipad", 768, 1024, false, ""},
    GoodAddress{"?", "ipad", 768, 1024, false, ""},
    GoodAddress{"?device=ipad-retina", "ipad-retina", 1536, 2048, false, ""},
    GoodAddress{"device=iphone5-land", "iphone5-land", 1136, 640, false, ""},
    GoodAddress{"?window=800x600", "", 800, 600, false, ""},
    GoodAddress{"?device=page&page=390x844", "", 390, 844, false, ""},
    GoodAddress{"?test=1&device=ipad", "ipad", 768, 1024, true, ""},
    GoodAddress{"?test=0", "ipad", 768, 1024, false, ""},
    GoodAddress{"?test=1&missing=Title-ipad.png", "ipad", 768, 1024, true, "Title-ipad.png"},
    GoodAddress{"?test=1&missing=Shawer%20.plist", "ipad", 768, 1024, true, "Shawer .plist"},
    GoodAddress{"?test=1&missing=sub/a+b.png&", "ipad", 768, 1024, true, "sub/a b.png"}));

struct BadAddress {
    const char* query;
    const char* saying;  // a part of the error
};

void PrintTo(const BadAddress& c, std::ostream* os) { *os << '"' << c.query << '"'; }

class BadAddresses : public testing::TestWithParam<BadAddress> {};

TEST_P(BadAddresses, AreRefusedWithTheReason) {
    const auto parsed = parseWebOptions(GetParam().query);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error.find(GetParam().saying), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(Queries, BadAddresses, testing::Values(
    BadAddress{"?device=toaster", "unknown device 'toaster'"},
    BadAddress{"?device=ipad&window=10x10", "either device= or window="},
    BadAddress{"?window=0x10", "window= takes WxH"},
    BadAddress{"?window=99999x10", "window= takes WxH"},
    BadAddress{"?device=page", "needs the page's size"},
    BadAddress{"?colour=pink", "unknown setting 'colour'"},
    BadAddress{"?test=yes", "test= takes 1 or 0"},
    BadAddress{"?missing=Title-ipad.png", "test mode only"},
    BadAddress{"?test=1&missing=../settings.txt", "takes an asset name"},
    BadAddress{"?test=1&missing=/etc/passwd", "takes an asset name"},
    BadAddress{"?test=1&missing=a//b", "takes an asset name"},
    BadAddress{"?test=1&missing=%2e%2e/x", "takes an asset name"},
    BadAddress{"?device=ipad%2", "broken %-escape"},
    BadAddress{"?device=%zzipad", "broken %-escape"}));

TEST(DecodeQueryValue, DecodesEscapesAndPlus) {
    std::string out;
    ASSERT_TRUE(platform::decodeQueryValue("a%2Fb+c%41", out));
    EXPECT_EQ(out, "a/b cA");
    EXPECT_FALSE(platform::decodeQueryValue("%4", out));
    EXPECT_FALSE(platform::decodeQueryValue("%", out));
}

}  // namespace
