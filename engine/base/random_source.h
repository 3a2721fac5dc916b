// RandomSource: where the engine's randomness (particle emission) comes from, behind a small
// interface so that a front end or a test can put its own in place (see installRandomSource). The
// engine's own is a seeded Mersenne Twister, so a seeded run on the virtual clock repeats exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// The next value, uniform over every 32-bit value.
    virtual uint32_t next() = 0;
};

class SeededRandomSource : public RandomSource {
public:
    /// The seed a process starts with.
    static constexpr uint32_t kLaunchSeed = 1;

    explicit SeededRandomSource(uint32_t seed = kLaunchSeed) : generator_(seed) {}
    uint32_t next() override { return static_cast<uint32_t>(generator_()); }

private:
    std::mt19937 generator_;
};

}  // namespace engine
