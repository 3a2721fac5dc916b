// Quoting the player's input back: short texts whole, long ones cut to a readable length at a
// character boundary, with their full length said, and control bytes and broken UTF-8 escaped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/common/echoed_text.h"

namespace {

using platform::echoedText;
using platform::kMaxEchoedBytes;

TEST(EchoedTextTest, shortTextsAreQuotedWhole) {
    EXPECT_EQ(echoedText(""), "''");
    EXPECT_EQ(echoedText("jump"), "'jump'");
    // A text of exactly kMaxEchoedBytes bytes still comes back whole, with no dots and no length,
    // so the limit itself counts as short.
    const std::string limit(kMaxEchoedBytes, 'a');
    EXPECT_EQ(echoedText(limit), "'" + limit + "'");
}

TEST(EchoedTextTest, longTextsAreCutAndTheirLengthSaid) {
    const std::string huge(10 * 1024 * 1024, 'w');
    EXPECT_EQ(echoedText(huge), "'" + std::string(kMaxEchoedBytes, 'w') + "...' (10485760 bytes)");
    // One byte over the limit is the smallest text that gets cut. The literal 65 is
    // kMaxEchoedBytes + 1, so it ties this test to a limit of 64 and has to change together with
    // the constant.
    EXPECT_EQ(echoedText(std::string(kMaxEchoedBytes + 1, 'b')),
              "'" + std::string(kMaxEchoedBytes, 'b') + "...' (65 bytes)");
}

TEST(EchoedTextTest, aCutNeverSplitsACharacter) {
    // "é" is two bytes; with one ASCII byte in front, the limit falls inside a character.
    std::string text = "x";
    while (text.size() < 2 * kMaxEchoedBytes) text += "\xC3\xA9";
    // The text is 129 bytes: "x" at index 0, then pairs at 1-2, 3-4 and so on up to 127-128. A
    // plain cut after 64 bytes would keep the lead byte at 63 and drop its partner at 64, so the
    // cut has to step back to 63 bytes.
    const std::string echoed = echoedText(text);
    const std::string kept = echoed.substr(1, echoed.find("...") - 1);
    EXPECT_EQ(kept.size(), kMaxEchoedBytes - 1);
    EXPECT_EQ(kept, text.substr(0, kMaxEchoedBytes - 1));
}

struct PrintableCase {
    const char* name;
    std::string input;
    std::string echoed;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PrintableCase. Failures then show the case's name instead of a dump of the struct's bytes.
void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }

class EchoedControlBytes : public testing::TestWithParam<PrintableCase> {};

TEST_P(EchoedControlBytes, AreWrittenOutAndNothingElseIs) {
    const PrintableCase& c = GetParam();
    const std::string echoed = echoedText(c.input);
    EXPECT_EQ(echoed, c.echoed);
    // Checks the output on its own, apart from the expected text, so a raw control byte copied
    // into a case's expectation by mistake still fails. The cast matters where char is signed:
    // 0xC3 would be negative there and count as below 0x20.
    for (const char ch : echoed) {
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "a raw control byte " << int(byte) << " in " << echoed;
    }
}

// Expected texts spell an escape as a doubled backslash, while a single one puts the real byte in.
// Literals such as "\x9b" "31m" are split because a hex escape swallows every hex digit after it,
// and the NUL case passes its length because a plain C string would end at the NUL. Well-formed
// UTF-8 is not enough to stay: c2 9b is U+009B, a control character, and is escaped, while c2 a0
// is kept. The names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, EchoedControlBytes,
    testing::Values(PrintableCase{"escape", "\x1b[31mred", "'\\x1b[31mred'"},
                    PrintableCase{"newlineFakesALine", "a\nglowparlour: all fine", "'a\\x0aglowparlour: all fine'"},
                    PrintableCase{"carriageReturn", "over\rwrite", "'over\\x0dwrite'"},
                    PrintableCase{"tabAndBell", "a\tb\a", "'a\\x09b\\x07'"},
                    PrintableCase{"nulIsNotTheEnd", std::string("a\0b", 3), "'a\\x00b'"},
                    PrintableCase{"delete", "x\x7f", "'x\\x7f'"},
                    PrintableCase{"c1ControlSequenceIntroducer", "\xc2\x9b" "31m", "'\\xc2\\x9b31m'"},
                    PrintableCase{"loneHighByte", "\xff", "'\\xff'"},
                    PrintableCase{"strayContinuationByte", "a\x80z", "'a\\x80z'"},
                    PrintableCase{"characterCutShort", "ab\xe2\x82", "'ab\\xe2\\x82'"},
                    PrintableCase{"overlongSlash", "\xc0\xaf", "'\\xc0\\xaf'"},
                    PrintableCase{"surrogate", "\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
                    PrintableCase{"lettersOfOtherScriptsStay", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\x84",
                                  "'caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\x84'"},
                    PrintableCase{"noBreakSpaceStays", "a\xc2\xa0" "b", "'a\xc2\xa0" "b'"},
                    PrintableCase{"backslashStays", "C:\\x", "'C:\\x'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EchoedTextTest, aLongTextOfControlBytesIsCutByItsInputAndEscaped) {
    const std::string bells(1000, '\a');
    std::string expected = "'";
    // The cap counts bytes of input, not of output: 64 bells are kept and each grows to four
    // characters, so 256 characters stand before the dots.
    for (std::size_t i = 0; i < kMaxEchoedBytes; ++i) expected += "\\x07";
    EXPECT_EQ(echoedText(bells), expected + "...' (1000 bytes)");
}

TEST(EchoedTextTest, pathsAreQuotedWithARoomierCapAndEscaped) {
    // At 73 bytes this path is longer than kMaxEchoedBytes, so it would be cut if echoedPath used
    // the cap for ordinary texts.
    const std::string deep = "/work/build/tests/e2e/work/Folders_UnreadableAssets.StopTheStartUp/assets";
    EXPECT_EQ(platform::echoedPath(deep), "'" + deep + "'");
    EXPECT_EQ(platform::echoedPath("/tmp/\x1b"), "'/tmp/\\x1b'");
    EXPECT_EQ(platform::echoedPath("/tmp/\x1b[0m"), "'/tmp/\\x1b[0m'");
    EXPECT_EQ(platform::echoedPath("/a\nb"), "'/a\\x0ab'");
    const std::string huge(1 << 20, 'p');
    EXPECT_EQ(platform::echoedPath(huge), "'" + std::string(platform::kMaxEchoedPathBytes, 'p') + "...' (1048576 bytes)");
}

TEST(EchoedTextTest, reasonsAreCappedAndEscapedWithoutQuotes) {
    const std::string path(4 << 20, 'n');
    // The cut keeps the front of a reason, so with a path this long the words after it are lost,
    // and the byte count covers the whole reason, not the part shown.
    const std::string reason = path + ".tmp-1: File name too long";
    const std::string echoed = platform::echoedReason(reason);
    EXPECT_EQ(echoed, std::string(platform::kMaxReasonBytes, 'n') + "... (" + std::to_string(reason.size()) + " bytes)");
    EXPECT_EQ(platform::echoedReason("disk\nfull"), "disk\\x0afull");
    EXPECT_EQ(platform::echoedReason("No space left on device"), "No space left on device");
}

}  // namespace
