// Shortest round-trip numbers: the portable version (the browser build's) writes exactly what
// std::to_chars writes, for chosen edge cases and for a sweep of random floats and doubles, so a
// recording or dump hashed in the page equals the native one.
#include "platform/common/shortest_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

template <typename T>
std::string toChars(T v) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

TEST(ShortestNumberTest, ChosenValuesReadAsToCharsWritesThem) {
    const float floats[] = {0.0f,     -0.0f,  1.0f,    -1.0f,   0.1f,    1.5f,     100000.0f, 1e6f,   123456.0f,
                            1234567.0f, 1e-5f, 0.0001f, 0.001f, 3.4028235e38f, 1e-45f, 1.17549435e-38f, 768.0f,
                            383.25f,  1.0f / 3.0f, 2.0f / 3.0f, 16.666666f, 1e10f, 12345678.0f};
    for (const float f : floats) EXPECT_EQ(platform::shortestNumberPortable(f), toChars(f)) << f;
    const double doubles[] = {0.0, 1.0, 0.1, 1.0 / 60.0, 33.43333333333, 1e21, 1e22, 123456789012345678.0,
                              5e-324, 1.7976931348623157e308, 0.5, 2.5e-7, 100.0, 1e100};
    for (const double d : doubles) EXPECT_EQ(platform::shortestNumberPortable(d), toChars(d)) << d;
}

TEST(ShortestNumberTest, RandomFloatsAndDoublesReadAsToCharsWritesThem) {
    std::mt19937_64 random(11);
    int floatMismatches = 0, doubleMismatches = 0;
    for (int i = 0; i < 60000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(random());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f) && platform::shortestNumberPortable(f) != toChars(f)) {
            if (++floatMismatches <= 5) ADD_FAILURE() << toChars(f) << " written " << platform::shortestNumberPortable(f);
        }
        const uint64_t wide = random();
        double d;
        std::memcpy(&d, &wide, sizeof d);
        if (std::isfinite(d) && platform::shortestNumberPortable(d) != toChars(d)) {
            if (++doubleMismatches <= 5) ADD_FAILURE() << toChars(d) << " written " << platform::shortestNumberPortable(d);
        }
        // Values of the game's own range: window coordinates and clock times.
        const float place = static_cast<float>(random() % 2000000) / 997.0f;
        EXPECT_EQ(platform::shortestNumberPortable(place), toChars(place));
        const double time = static_cast<double>(random() % 100000) / 60.0;
        EXPECT_EQ(platform::shortestNumberPortable(time), toChars(time));
    }
    EXPECT_EQ(floatMismatches, 0);
    EXPECT_EQ(doubleMismatches, 0);
}

}  // namespace
