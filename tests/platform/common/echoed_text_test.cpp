// Quoting the player's input back: short texts whole, long ones cut to a readable length at a
// character boundary, with their full length said.
#include <gtest/gtest.h>

#include "platform/common/echoed_text.h"

namespace {

using platform::echoedText;
using platform::kMaxEchoedBytes;

TEST(EchoedTextTest, shortTextsAreQuotedWhole) {
    EXPECT_EQ(echoedText(""), "''");
    EXPECT_EQ(echoedText("jump"), "'jump'");
    const std::string limit(kMaxEchoedBytes, 'a');
    EXPECT_EQ(echoedText(limit), "'" + limit + "'");
}

TEST(EchoedTextTest, longTextsAreCutAndTheirLengthSaid) {
    const std::string huge(10 * 1024 * 1024, 'w');
    EXPECT_EQ(echoedText(huge), "'" + std::string(kMaxEchoedBytes, 'w') + "...' (10485760 bytes)");
    EXPECT_EQ(echoedText(std::string(kMaxEchoedBytes + 1, 'b')),
              "'" + std::string(kMaxEchoedBytes, 'b') + "...' (65 bytes)");
}

TEST(EchoedTextTest, aCutNeverSplitsACharacter) {
    // "é" is two bytes; with one ASCII byte in front, the limit falls inside a character.
    std::string text = "x";
    while (text.size() < 2 * kMaxEchoedBytes) text += "\xC3\xA9";
    const std::string echoed = echoedText(text);
    const std::string kept = echoed.substr(1, echoed.find("...") - 1);
    EXPECT_EQ(kept.size(), kMaxEchoedBytes - 1);
    EXPECT_EQ(kept, text.substr(0, kMaxEchoedBytes - 1));
}

}  // namespace
