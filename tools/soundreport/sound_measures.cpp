// The measurements behind `make sound-report`; see sound_measures.h.
#include "tools/soundreport/sound_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace soundreport {

namespace {

/// One biquad section, direct form I, run in double precision.
struct Biquad {
    // Coefficients are already divided by a0, and the feedback terms a1 and a2 are subtracted in
    // run(). The section builders fill these five by position, so their order must not change. The
    // defaults pass a signal through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs carry over from call to call, so one object must serve one
    // signal only, fed in order.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The gain is 1 at 0 Hz, since the b terms sum to the same 2 * (1 - cw) / a0 as 1 + a1 + a2. The
// history members are left out of the braces and start at zero.
Biquad lowPassSection(int rate, double freq, double q) {
    const double w = 2 * M_PI * freq / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    return {(1 - cw) / 2 / a0, (1 - cw) / a0, (1 - cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

// Here the b terms sum to zero, so a constant offset is removed entirely, while the gain reaches 1
// at half the sample rate.
Biquad highPassSection(int rate, double freq, double q) {
    const double w = 2 * M_PI * freq / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    return {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

// The two Q values of a 4th-order Butterworth filter as two biquads.
constexpr double kButterworthQ[2] = {0.5411961001461970, 1.3065629648763766};

// The sections are taken by value because running them changes their history; each call thus
// starts from silence. The output has as many samples as the input.
Samples filtered(const Samples& in, std::vector<Biquad> sections) {
    Samples out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        double v = in[i];
        for (Biquad& s : sections) v = s.run(v);
        out[i] = static_cast<float>(v);
    }
    return out;
}

/// BS.1770's K-weighting (a high shelf, then a high-pass), derived for `rate` from the analogue
/// poles so that it holds at 44.1 kHz as well as at 48 kHz.
std::vector<double> kWeightedSquares(const Samples& mono, int rate) {
    Biquad shelf, high;
    {
        const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(M_PI * f0 / rate), vh = std::pow(10.0, gain / 20);
        // The shelf leaves 0 Hz at gain 1 and raises the top of the band by vh, about 1.58 for 4
        // dB.
        const double vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
        shelf = {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(M_PI * f0 / rate), a0 = 1 + k / q + k * k;
        // The numerator is not divided by a0, so the gain far above the cutoff is a0 itself: about
        // 1.005 at 44.1 kHz, or 0.05 dB.
        high = {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }
    std::vector<double> squares(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const double v = high.run(shelf.run(mono[i]));
        squares[i] = v * v;
    }
    return squares;
}

// A mean square of 0.01 gives -20.7 LUFS; zero gives minus infinity.
double lufs(double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); }

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / v.size();
}

}  // namespace

double integratedLoudness(const Samples& mono, int rate) {
    const std::vector<double> squares = kWeightedSquares(mono, rate);
    // At 44.1 kHz this is 17640 samples every 4410, so neighbouring blocks share three quarters of
    // their samples.
    const std::size_t block = std::size_t(0.4 * rate), step = std::size_t(0.1 * rate);
    std::vector<double> blocks;
    // Only whole blocks count. A sound shorter than 400 ms yields none and ends as minus infinity,
    // which is why a click needs bodyLoudness instead.
    for (std::size_t start = 0; start + block <= squares.size(); start += step) {
        double sum = 0;
        for (std::size_t i = start; i < start + block; ++i) sum += squares[i];
        blocks.push_back(sum / block);
    }
    std::vector<double> absolute;
    for (double p : blocks) {
        if (p > 0 && lufs(p) > -70) absolute.push_back(p);
    }
    if (absolute.empty()) return -std::numeric_limits<double>::infinity();
    // Powers are averaged, not decibels. With one block at -20 and one at -40 LUFS the mean is
    // about -23, the gate falls at -33, and only the first block remains, giving -20. The loudest
    // block is never below the mean, so something always passes the gate.
    const double relativeGate = lufs(mean(absolute)) - 10;
    std::vector<double> gated;
    for (double p : absolute) {
        if (lufs(p) > relativeGate) gated.push_back(p);
    }
    return lufs(mean(gated));
}

double bodyLoudness(const Samples& mono, int rate) {
    const std::vector<double> squares = kWeightedSquares(mono, rate);
    // 220 samples at 44.1 kHz, side by side without overlap. The minimum of 1 keeps the loop below
    // advancing at very low rates.
    const std::size_t window = std::max<std::size_t>(1, std::size_t(0.005 * rate));
    std::vector<double> windows;
    for (std::size_t start = 0; start + window <= squares.size(); start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i) sum += squares[i];
        windows.push_back(sum / window);
    }
    if (windows.empty()) return -std::numeric_limits<double>::infinity();
    const double top = *std::max_element(windows.begin(), windows.end());
    if (top <= 0) return -std::numeric_limits<double>::infinity();
    std::vector<double> body;
    for (double p : windows) {
        // A hundredth of the power is 20 dB down. Window powers of 1, 0.5 and 0.005 keep the first
        // two and average 0.75, so a click's silent tail does not dilute its loudness.
        if (p >= top / 100) body.push_back(p);
    }
    return lufs(mean(body));
}

double truePeak(const Samples& mono) {
    // Polyphase interpolation by 4 with a Hann-windowed sinc of 2 x 24 taps per phase.
    constexpr int kPhases = 4, kHalf = 24;
    double taps[kPhases][2 * kHalf];
    for (int p = 0; p < kPhases; ++p) {
        for (int k = 0; k < 2 * kHalf; ++k) {
            // Phase p lies p/4 of the way from sample i to the next. For p = 1, k = 23 gives -0.25
            // (sample i) and k = 24 gives 0.75 (sample i + 1).
            const double t = (k - kHalf + 1) - double(p) / kPhases;  // distance to the new sample
            const double sinc = t == 0 ? 1 : std::sin(M_PI * t) / (M_PI * t);
            const double window = 0.5 + 0.5 * std::cos(M_PI * t / kHalf);
            taps[p][k] = sinc * window;
        }
    }
    double peak = 0;
    const long n = long(mono.size());
    for (long i = 0; i < n; ++i) {
        peak = std::max(peak, double(std::fabs(mono[i])));
        // Phase 0 coincides with the input sample, whose magnitude was taken just above.
        for (int p = 1; p < kPhases; ++p) {
            double v = 0;
            for (int k = 0; k < 2 * kHalf; ++k) {
                const long j = i + k - kHalf + 1;
                // Samples beyond either end count as silence.
                if (j >= 0 && j < n) v += mono[j] * taps[p][k];
            }
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

namespace {

double power(const Samples& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return sum;
}

double shareThrough(const Samples& mono, std::vector<Biquad> sections) {
    const double total = power(mono);
    // Silence has no power to divide by, so its share is 0.
    return total > 0 ? power(filtered(mono, std::move(sections))) / total : 0;
}

}  // namespace

double powerShareBelow(const Samples& mono, int rate, double cutoffHz) {
    return shareThrough(mono, {lowPassSection(rate, cutoffHz, kButterworthQ[0]),
                               lowPassSection(rate, cutoffHz, kButterworthQ[1])});
}

double powerShareAbove(const Samples& mono, int rate, double cutoffHz) {
    return shareThrough(mono, {highPassSection(rate, cutoffHz, kButterworthQ[0]),
                               highPassSection(rate, cutoffHz, kButterworthQ[1])});
}

Samples highPass(const Samples& mono, int rate, double cutoffHz) {
    return filtered(mono, {highPassSection(rate, cutoffHz, kButterworthQ[0]),
                           highPassSection(rate, cutoffHz, kButterworthQ[1])});
}

Samples repeated(const Samples& loop, int times) {
    Samples out;
    // A negative count would turn into a huge unsigned size here; clamped to 0, it gives an empty
    // result.
    out.reserve(loop.size() * std::max(0, times));
    for (int i = 0; i < times; ++i) out.insert(out.end(), loop.begin(), loop.end());
    return out;
}

SeamCheck checkSeams(const Samples& played, int rate, std::size_t onset, std::size_t loopLength) {
    SeamCheck check;
    const std::size_t window = std::size_t(0.005 * rate);
    // The minimum of four windows also keeps every window that starts before a seam inside the
    // recording. The early returns leave seams at 0, which the report counts as a miss.
    if (loopLength < 4 * window || onset >= played.size()) return check;
    auto windowPower = [&](std::size_t start) {
        double sum = 0;
        for (std::size_t i = start; i < start + window && i < played.size(); ++i) sum += double(played[i]) * played[i];
        return sum / window;
    };
    // The loop's typical level: the median 5 ms window of its first full pass.
    std::vector<double> levels;
    for (std::size_t start = onset; start + window <= onset + loopLength && start + window <= played.size();
         start += window) {
        levels.push_back(windowPower(start));
    }
    if (levels.empty()) return check;
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    // The floor keeps the later division valid when the loop is mostly silent.
    const double median = std::max(levels[levels.size() / 2], 1e-20);
    // A click is an edge: the high-passed (4 kHz) signal's peak over the 10 ms round a seam,
    // against the 99th percentile of the same peak over every 10 ms stretch of the sound.
    const Samples edges = highPass(Samples(played.begin() + onset, played.end()), rate, 4000);
    // Positions here count from the onset, not from the start of the recording, and centre must be
    // at least one window or the unsigned subtraction wraps.
    auto peakAround = [&](std::size_t centre) {
        float peak = 0;
        for (std::size_t i = centre - window; i < centre + window && i < edges.size(); ++i) {
            peak = std::max(peak, std::fabs(edges[i]));
        }
        return peak;
    };
    std::vector<float> peaks;
    // Centres are 5 ms apart, so the 10 ms stretches overlap by half.
    for (std::size_t centre = window; centre + window <= edges.size(); centre += window) peaks.push_back(peakAround(centre));
    if (peaks.empty()) return check;
    std::nth_element(peaks.begin(), peaks.begin() + peaks.size() * 99 / 100, peaks.end());
    const double p99 = std::max(double(peaks[peaks.size() * 99 / 100]), 1e-9);

    double deepest = std::numeric_limits<double>::infinity(), worstClick = 0;
    // Seams are found by counting from the onset: with onset 1000 and a loop of 44100 they fall at
    // 45100, 89200 and so on. One with less than 10 ms recorded after it is not judged.
    for (std::size_t seam = onset + loopLength; seam + 2 * window <= played.size(); seam += loopLength) {
        ++check.seams;
        // Every 5 ms window that touches the seam, on a 1 ms grid.
        for (std::size_t start = seam - window; start <= seam; start += window / 5) {
            // At 44.1 kHz the six windows start 220, 176, 132, 88, 44 and 0 samples before the
            // seam, so a gap on either side is caught. The floor keeps the logarithm finite in
            // total silence.
            deepest = std::min(deepest, 10 * std::log10(std::max(windowPower(start), 1e-20) / median));
        }
        worstClick = std::max(worstClick, peakAround(seam - onset) / p99);
    }
    // Without a seam the fields keep their zeros, so the infinite starting value never gets out.
    if (check.seams > 0) {
        check.deepestDipDb = deepest;
        check.worstClickRatio = worstClick;
    }
    return check;
}

}  // namespace soundreport
