// The page address's settings: devices, sizes, test mode and its missing asset, and every mistake
// refused with a sentence naming it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/web/web_options.h"

namespace {

using platform::parseWebOptions;

// Feeds query strings to parseWebOptions and checks either the options it returns or a part of the
// error text. Good and bad addresses live in tables of cases; ok() is asserted first, so options
// are read after a success and the error after a refusal. Further tests cover how refused input is
// echoed, which devices the error lists, the advert switch and the decoder for escaped values.
struct GoodAddress {
    const char* query;
    const char* device;
    int width, height;
    bool testMode;
    const char* missing;
    // Last and with a default, so rows that do not ask for recording can leave it out.
    bool record = false;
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
    EXPECT_EQ(parsed.options.record, c.record);
}

// The leading question mark is optional, and an empty query gives the ipad at 768 x 1024. A
// window= or page= size leaves the device name empty. Values are decoded: sub/a+b.png becomes
// "sub/a b.png", and the & after it adds nothing.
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
    GoodAddress{"?test=1&missing=sub/a+b.png&", "ipad", 768, 1024, true, "sub/a b.png"},
    GoodAddress{"?record=1&device=ipad", "ipad", 768, 1024, false, "", true},
    GoodAddress{"?record=0", "ipad", 768, 1024, false, "", false}));

struct BadAddress {
    const char* query;
    const char* saying;  // a part of the error
};

void PrintTo(const BadAddress& c, std::ostream* os) { *os << '"' << c.query << '"'; }

class BadAddresses : public testing::TestWithParam<BadAddress> {};

TEST_P(BadAddresses, AreRefusedWithTheReason) {
    const auto parsed = parseWebOptions(GetParam().query);
    ASSERT_FALSE(parsed.ok());
    // Looks for a fragment, so the rest of the sentence may change without breaking the case.
    EXPECT_NE(parsed.error.find(GetParam().saying), std::string::npos) << parsed.error;
}

// Sizes have a lower and an upper bound: 0x10 and 99999x10 are both refused. An escaped asset name
// is refused like a plain one, since %2e%2e/x decodes to ../x. A bare ads with no value is refused
// like a wrong one.
INSTANTIATE_TEST_SUITE_P(Queries, BadAddresses, testing::Values(
    BadAddress{"?device=toaster", "unknown device 'toaster'"},
    BadAddress{"?device=ipad&window=10x10", "either device= or window="},
    BadAddress{"?window=0x10", "window= takes WxH"},
    BadAddress{"?window=99999x10", "window= takes WxH"},
    BadAddress{"?device=page", "needs the page's size"},
    BadAddress{"?colour=pink", "unknown setting 'colour'"},
    BadAddress{"?test=yes", "test= takes 1 or 0"},
    BadAddress{"?record=yes", "record= takes 1 or 0"},
    BadAddress{"?missing=Title-ipad.png", "test mode only"},
    BadAddress{"?test=1&missing=../settings.txt", "takes an asset name"},
    BadAddress{"?test=1&missing=/etc/passwd", "takes an asset name"},
    BadAddress{"?test=1&missing=a//b", "takes an asset name"},
    BadAddress{"?test=1&missing=%2e%2e/x", "takes an asset name"},
    BadAddress{"?device=ipad%2", "broken %-escape"},
    BadAddress{"?device=%zzipad", "broken %-escape"},
    BadAddress{"?ads=yes", "ads= takes placeholder or none"},
    BadAddress{"?ads", "ads= takes placeholder or none"}));

struct EchoedSetting {
    const char* name;
    std::string query;
    std::string saying;
};

void PrintTo(const EchoedSetting& c, std::ostream* os) { *os << c.name; }

class EchoedSettings : public testing::TestWithParam<EchoedSetting> {};

TEST_P(EchoedSettings, AreCappedAndShowControlBytesEscaped) {
    const auto parsed = parseWebOptions(GetParam().query);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error.find(GetParam().saying), std::string::npos) << parsed.error;
    // Holds for the 5000-byte rows too, so the message cannot grow with the address.
    EXPECT_LT(parsed.error.size(), 300u) << parsed.error;
    for (const char ch : parsed.error) {
        // char may be signed, in which case 0xff would be -1 and the test against 0x80 could never
        // be true.
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F || byte >= 0x80) << "a raw byte " << int(byte) << " in " << parsed.error;
    }
}

// The doubled backslash means that the message must hold the four characters \x00, not a zero
// byte. In the key row the literal is split after \x1b, as the following b would otherwise be read
// as another hex digit. A 5000-byte key is shown as 64 characters, three dots and its full length.
INSTANTIATE_TEST_SUITE_P(
    Queries, EchoedSettings,
    testing::Values(EchoedSetting{"nulAndALoneByte", "?device=%00%ff", "unknown device '\\x00\\xff' (known devices: "},
                    EchoedSetting{"escapeSequence", "?device=%1b%5b31m", "unknown device '\\x1b[31m'"},
                    EchoedSetting{"rawEscapeInAKey", "?a\x1b" "b=1", "unknown setting 'a\\x1bb'"},
                    EchoedSetting{"hugeUnknownKey", "?" + std::string(5000, 'k') + "=1",
                                  "unknown setting '" + std::string(64, 'k') + "...' (5000 bytes)"},
                    EchoedSetting{"hugeWindow", "?window=" + std::string(5000, '9'), "...' (5000 bytes)"},
                    EchoedSetting{"badTestValue", "?test=%0d", "test= takes 1 or 0, not '\\x0d'"},
                    EchoedSetting{"badAsset", "?test=1&missing=../%1b", "missing= takes an asset name, not '../\\x1b'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceList, OffersTheDevicesToPlayOnAndNotTheLandscapeEdgeCase) {
    const auto refused = parseWebOptions("?device=toaster");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error.find("ipad, ipad-retina, iphone5, phone-hd, page"), std::string::npos) << refused.error;
    // Left out of the list but still accepted, as the next line shows.
    EXPECT_EQ(refused.error.find("iphone5-land"), std::string::npos) << refused.error;
    EXPECT_TRUE(parseWebOptions("?device=iphone5-land").ok());
}

TEST(AdvertPlaceholders, AreOffUnlessTheAddressAsksForThem) {
    const struct {
        const char* query;
        bool placeholders;
    } cases[] = {
        {"", false}, {"?device=iphone5", false}, {"?ads=none", false},
        {"?ads=placeholder", true}, {"?test=1&ads=placeholder&device=ipad", true},
    };
    for (const auto& c : cases) {
        const auto parsed = parseWebOptions(c.query);
        // An assert inside the loop ends the whole test at the first refused address, so the
        // message names the query.
        ASSERT_TRUE(parsed.ok()) << c.query << ": " << parsed.error;
        EXPECT_EQ(parsed.options.adPlaceholders, c.placeholders) << c.query;
    }
}

TEST(DecodeQueryValue, DecodesEscapesAndPlus) {
    std::string out;
    // %2F gives a slash, the plus a space and %41 a capital A.
    ASSERT_TRUE(platform::decodeQueryValue("a%2Fb+c%41", out));
    EXPECT_EQ(out, "a/b cA");
    // An escape needs two hex digits after the percent sign; one or none is a failure, and out is
    // not checked then.
    EXPECT_FALSE(platform::decodeQueryValue("%4", out));
    EXPECT_FALSE(platform::decodeQueryValue("%", out));
}

}  // namespace
