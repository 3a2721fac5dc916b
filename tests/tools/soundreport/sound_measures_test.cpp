// The sound report's measurements on signals whose figures are known: a 1 kHz sine reads 3.01 LU
// under its peak level, an inter-sample peak is found, bands split where they should, and a hole
// or a click at a loop's seam is caught while a clean loop passes.
#include "tools/soundreport/sound_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using soundreport::Samples;
constexpr int kRate = 44100;

Samples sine(double freq, double amplitude, double seconds, double phase = 0) {
    Samples s(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = float(amplitude * std::sin(2 * M_PI * freq * i / kRate + phase));
    return s;
}

Samples noise(double amplitude, double seconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    Samples s(std::size_t(seconds * kRate));
    for (float& v : s) v = float(amplitude) * u(rng);
    return s;
}

struct LoudnessCase {
    const char* name;
    double freq, amplitude, lufs, tolerance;
};

class IntegratedLoudness : public testing::TestWithParam<LoudnessCase> {};

TEST_P(IntegratedLoudness, MatchesTheKWeightedLevel) {
    const LoudnessCase& c = GetParam();
    EXPECT_NEAR(soundreport::integratedLoudness(sine(c.freq, c.amplitude, 3), kRate), c.lufs, c.tolerance);
}

// A full-scale 1 kHz sine in one channel reads -3.01 LUFS (K-weighting is +0.69 dB at 1 kHz,
// cancelled by the -0.691 offset). The shelf lifts 4 dB at the top; the high-pass cuts 20 Hz.
INSTANTIATE_TEST_SUITE_P(SoundMeasures, IntegratedLoudness,
                         testing::Values(LoudnessCase{"full_scale_1k", 1000, 1.0, -3.01, 0.05},
                                         LoudnessCase{"minus_20_dB_1k", 1000, 0.1, -23.01, 0.05},
                                         LoudnessCase{"high_shelf_10k", 10000, 0.1, -19.7, 0.3},
                                         LoudnessCase{"high_pass_20Hz", 20, 0.1, -37.0, 3.0}),
                         [](const testing::TestParamInfo<LoudnessCase>& info) { return std::string(info.param.name); });

TEST(SoundMeasures, SilenceAndQuietSoundsAreGatedOut) {
    EXPECT_TRUE(std::isinf(soundreport::integratedLoudness(Samples(kRate * 2, 0.0f), kRate)));
    // A loud second and a second 30 dB quieter: the quiet one falls under the relative gate, so
    // the figure is the loud part's own.
    Samples mixed = sine(1000, 0.5, 1);
    const Samples quiet = sine(1000, 0.5 * std::pow(10, -1.5), 1);
    mixed.insert(mixed.end(), quiet.begin(), quiet.end());
    // (The blocks that straddle the change pull it a little under; ungated it would read 3 LU under.)
    EXPECT_NEAR(soundreport::integratedLoudness(mixed, kRate), -3.01 + 20 * std::log10(0.5), 1.0);
}

TEST(SoundMeasures, BodyLoudnessOfAShortSoundIgnoresItsSilence) {
    Samples click = sine(1000, 0.5, 0.03);
    const double body = soundreport::bodyLoudness(click, kRate);
    click.resize(click.size() * 4, 0.0f);
    EXPECT_NEAR(soundreport::bodyLoudness(click, kRate), body, 0.2);
    EXPECT_NEAR(body, -3.01 + 20 * std::log10(0.5), 0.5);
}

TEST(SoundMeasures, TruePeakFindsThePeakBetweenSamples) {
    // A sine at a quarter of the rate, sampled 45 degrees off its crests: every sample is at 0.707
    // of the amplitude, the wave itself reaches 1.
    const Samples s = sine(kRate / 4.0, 1.0, 0.1, M_PI / 4);
    float samplePeak = 0;
    for (float v : s) samplePeak = std::max(samplePeak, std::fabs(v));
    EXPECT_NEAR(samplePeak, 0.7071, 0.001);
    EXPECT_NEAR(soundreport::truePeak(s), 0.0, 0.3);
    EXPECT_NEAR(soundreport::truePeak(sine(1000, 0.5, 0.1)), 20 * std::log10(0.5), 0.05);
}

struct BandCase {
    const char* name;
    double freq, cutoff, below;  // expected share below the cutoff
};

class PowerShare : public testing::TestWithParam<BandCase> {};

TEST_P(PowerShare, SplitsAtTheCutoff) {
    const BandCase& c = GetParam();
    const Samples s = sine(c.freq, 0.5, 1);
    EXPECT_NEAR(soundreport::powerShareBelow(s, kRate, c.cutoff), c.below, 0.03);
    EXPECT_NEAR(soundreport::powerShareAbove(s, kRate, c.cutoff), 1 - c.below, 0.03);
}

INSTANTIATE_TEST_SUITE_P(SoundMeasures, PowerShare,
                         testing::Values(BandCase{"bass_under_300", 100, 300, 1.0},
                                         BandCase{"treble_over_300", 1500, 300, 0.0},
                                         BandCase{"hiss_over_2k8", 8000, 2800, 0.0},
                                         BandCase{"at_the_cutoff_half", 2800, 2800, 0.5}),
                         [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST(SoundMeasures, PhoneHighPassKeepsTheTrebleAndDropsTheBass) {
    const double treble = soundreport::integratedLoudness(sine(2000, 0.3, 2), kRate);
    EXPECT_NEAR(soundreport::integratedLoudness(soundreport::highPass(sine(2000, 0.3, 2), kRate, 500), kRate), treble, 0.2);
    EXPECT_LT(soundreport::integratedLoudness(soundreport::highPass(sine(100, 0.3, 2), kRate, 500), kRate),
              soundreport::integratedLoudness(sine(100, 0.3, 2), kRate) - 40);
}

// A loop of noise played four times (as a looping channel plays it), with and without a fault at
// each seam: a 20 ms hole (a dip, though no edge), or a step that clicks.
struct SeamCase {
    const char* name;
    int holeSamples;
    float step;
    bool dips, clicks;
};

class SeamCheck : public testing::TestWithParam<SeamCase> {};

TEST_P(SeamCheck, FindsHolesAndClicksAtTheSeams) {
    const SeamCase& c = GetParam();
    // White noise: its seam is no edge, any sample may follow any other.
    const Samples loop = noise(0.2f, 1.0, 3);
    const std::size_t length = loop.size() + c.holeSamples;
    Samples played(2000, 0.0f);
    for (int pass = 0; pass < 4; ++pass) {
        for (std::size_t i = 0; i < loop.size(); ++i) played.push_back(loop[i] + (i < 3 ? c.step : 0));
        played.insert(played.end(), c.holeSamples, 0.0f);
    }
    const soundreport::SeamCheck check = soundreport::checkSeams(played, kRate, 2000, length);
    EXPECT_EQ(check.seams, 3);
    if (c.dips) EXPECT_LT(check.deepestDipDb, -20);
    else EXPECT_GT(check.deepestDipDb, -20);
    if (c.clicks) EXPECT_GT(check.worstClickRatio, 1.0);
    else EXPECT_LE(check.worstClickRatio, 1.0);
}

INSTANTIATE_TEST_SUITE_P(SoundMeasures, SeamCheck,
                         testing::Values(SeamCase{"clean", 0, 0, false, false}, SeamCase{"hole_20ms", 882, 0, true, false},
                                         SeamCase{"click", 0, 0.6f, false, true}),
                         [](const testing::TestParamInfo<SeamCase>& info) { return std::string(info.param.name); });

}  // namespace
