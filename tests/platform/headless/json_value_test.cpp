// The dump's JSON writer: shortest round-trip numbers, escaped strings, key order and layout.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/headless/json_value.h"

namespace {

// Numbers and strings go straight to formatJsonNumber and quoteJsonString, while integers and
// whole documents are built as JsonValue trees and printed with toText. Most checks compare exact
// text, because the spelling and not only the value is fixed here. The last test hands the text to
// nlohmann's parser, a second opinion on whether the output is valid JSON with the same values in
// the same order.
TEST(JsonValueTest, numbersAreShortestRoundTrip) {
    EXPECT_EQ(platform::formatJsonNumber(0.1f), "0.1");
    // Eight digits are needed: 0.3333333 lies nearer to a neighbouring float and would not read
    // back as the same one.
    EXPECT_EQ(platform::formatJsonNumber(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(platform::formatJsonNumber(static_cast<double>(0.1f)), "0.1");  // a widened float
    EXPECT_EQ(platform::formatJsonNumber(0.1), "0.1");
    const double third = 1.0 / 3.0;
    // Unlike the widened 0.1f, this double has no float equal to it, so its digits must bring back
    // the exact double.
    EXPECT_EQ(std::stod(platform::formatJsonNumber(third)), third);
    EXPECT_EQ(platform::formatJsonNumber(768.0f), "768");
    // JSON has no spelling for NaN or infinity; null keeps the document parseable.
    EXPECT_EQ(platform::formatJsonNumber(std::nanf("")), "null");
    EXPECT_EQ(platform::formatJsonNumber(INFINITY), "null");
}

TEST(JsonValueTest, everyIntegerTypeIsWrittenWhole) {
    // int64_t is long on 64-bit Linux and long long on 32-bit: both must build and keep all bits.
    const struct {
        // The type of each literal picks the constructor. 4000000000 is above the largest 32-bit
        // int, and 9007199254740993 is 2^53 + 1, which would end in 2 if it passed through a
        // double.
        platform::JsonValue value;
        const char* text;
    } cases[] = {
        {platform::JsonValue(-7), "-7"},
        {platform::JsonValue(4000000000u), "4000000000"},
        {platform::JsonValue(static_cast<long>(-2147483647L - 1)), "-2147483648"},
        {platform::JsonValue(9007199254740993LL), "9007199254740993"},
        {platform::JsonValue(int64_t{-9223372036854775807LL - 1}), "-9223372036854775808"},
        {platform::JsonValue(INT64_C(107374182400)), "107374182400"},
    };
    for (const auto& c : cases) {
        platform::JsonValue doc = platform::JsonValue::array();
        doc.push(c.value);
        // toText ends the document with a newline, so it belongs to the expected text.
        EXPECT_EQ(doc.toText(), std::string("[") + c.text + "]\n") << c.text;
    }
}

TEST(JsonValueTest, stringsAreEscapedAndStayValidUtf8) {
    EXPECT_EQ(platform::quoteJsonString("a\"b\\c\n\t\x01"), "\"a\\\"b\\\\c\\n\\t\\u0001\"");
    EXPECT_EQ(platform::quoteJsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
    EXPECT_EQ(platform::quoteJsonString("bad\xff"), "\"bad\\ufffd\"");
    // A lead byte whose continuation is cut off by the end of the string becomes one replacement.
    EXPECT_EQ(platform::quoteJsonString("cut\xc3"), "\"cut\\ufffd\"");
    // Bytes that never begin a sequence, followed by what looks like its continuation.
    EXPECT_EQ(platform::quoteJsonString("\xff\x8b\x8d"), "\"\\ufffd\\ufffd\\ufffd\"");
    // 0xf5 would lead to code points above U+10FFFF, so it begins nothing, and the three bytes
    // after it are replaced one by one: four in, four out.
    EXPECT_EQ(platform::quoteJsonString("\xf5\x80\x80\x80"), "\"\\ufffd\\ufffd\\ufffd\\ufffd\"");
}

TEST(JsonValueTest, documentsParseBackWithTheirValuesAndKeyOrder) {
    platform::JsonValue doc = platform::JsonValue::object();
    doc.set("z", 1);
    doc.set("a", platform::JsonValue::Array{1.5f, true, nullptr, "s"});
    platform::JsonValue inner = platform::JsonValue::object();
    inner.set("k", std::string("v\"q"));
    doc.set("inner", std::move(inner));
    platform::JsonValue longList = platform::JsonValue::array();
    for (int i = 0; i < 40; ++i) longList.push("line number " + std::to_string(i));
    doc.set("log", std::move(longList));
    doc.set("empty", platform::JsonValue::array());

    const std::string text = doc.toText();
    // ordered_json keeps keys as they stand in the text; plain nlohmann::json sorts them, which
    // would put "a" first and hide a wrong order.
    const auto parsed = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(parsed.begin().key(), "z");
    EXPECT_EQ(parsed["a"], nlohmann::ordered_json::parse(R"([1.5, true, null, "s"])"));
    EXPECT_EQ(parsed["inner"]["k"], "v\"q");
    EXPECT_EQ(parsed["log"].size(), 40u);
    EXPECT_EQ(parsed["log"][39], "line number 39");
    EXPECT_TRUE(parsed["empty"].empty());
    // Parsing throws the layout away, so this looks at the raw text.
    EXPECT_NE(text.find("[1.5, true, null, \"s\"]"), std::string::npos);  // short lists on one line
}

}  // namespace
