// The snapshot encoder's zlib compressor, read back by zlib itself: every kind of input (empty,
// tiny, long runs, noise that does not pack at all, a reused buffer larger than the stream) comes
// back byte for byte.
#include "engine/render/zlib_compressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

std::vector<uint8_t> inflated(const std::vector<uint8_t>& stream, std::size_t length, std::size_t expected) {
    std::vector<uint8_t> out(expected + 1);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, stream.data(), static_cast<uLong>(length)) != Z_OK) return {1, 2, 3};
    out.resize(size);
    return out;
}

TEST(ZlibCompressor, EveryInputInflatesBackToItself) {
    std::mt19937 random(11);
    std::vector<uint8_t> noise(3u << 20);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> rows(1u << 20);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>((i / 4096) * 7 + (i % 4 == 3 ? 255 : 0));
    const std::pair<std::string, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"zeros", std::vector<uint8_t>(5u << 20, 0)},
        {"flat rows", rows},
        {"noise", noise},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> out;
        const std::size_t length = engine::compressZlib(input.data(), input.size(), out);
        ASSERT_GT(length, 0u);
        EXPECT_EQ(inflated(out, length, input.size()), input);
    }
    // A buffer kept from a larger stream is reused as it is: only its first bytes are the stream.
    std::vector<uint8_t> reused(8u << 20, 0xee);
    const std::size_t length = engine::compressZlib(rows.data(), rows.size(), reused);
    EXPECT_EQ(inflated(reused, length, rows.size()), rows);
    EXPECT_EQ(reused.size(), 8u << 20);
}

}  // namespace
