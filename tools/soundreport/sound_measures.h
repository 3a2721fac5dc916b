// Measurements of the game's sounds as players hear them: loudness after ITU-R BS.1770 (K-weighting,
// 400 ms blocks, absolute and relative gates), true peak (4x oversampled), the share of power in a
// band, a phone-speaker high-pass, and the check of a loop's seams in what the mixer played.
// Mono samples as floats in -1 .. 1; plain loops, no library.
#pragma once

#include <cstddef>
#include <vector>

namespace soundreport {

using Samples = std::vector<float>;

/// Integrated loudness in LUFS of a mono signal (one channel, weight 1). -inf when all is gated.
double integratedLoudness(const Samples& mono, int rate);

/// Loudness of a sound far shorter than a 400 ms block (a click): the mean K-weighted power over
/// the 5 ms windows within 20 dB of the loudest one, in LUFS.
double bodyLoudness(const Samples& mono, int rate);

/// True peak in dBTP: the largest magnitude of the signal oversampled 4 times.
double truePeak(const Samples& mono);

/// Share (0 .. 1) of the signal's power below `cutoffHz` (or above it), split with 4th-order
/// Butterworth filters.
double powerShareBelow(const Samples& mono, int rate, double cutoffHz);
double powerShareAbove(const Samples& mono, int rate, double cutoffHz);

/// The signal through a 4th-order Butterworth high-pass: a small phone speaker, roughly.
Samples highPass(const Samples& mono, int rate, double cutoffHz);

/// `loop` played `times` times in a row (what a looping channel plays).
Samples repeated(const Samples& loop, int times);

struct SeamCheck {
    int seams = 0;
    /// The quietest 5 ms window that touches a seam, in dB against the loop's median 5 ms window
    /// (0 or above: no dip; a hole reads -20 dB or lower).
    double deepestDipDb = 0;
    /// The largest high-passed (4 kHz) peak within 5 ms of a seam, over the 99th percentile of
    /// that peak taken round every 10 ms stretch of the sound (above 1: a click at the seam).
    double worstClickRatio = 0;
};

/// Checks the seams of a loop of `loopLength` samples that starts at `onset` in `played`.
SeamCheck checkSeams(const Samples& played, int rate, std::size_t onset, std::size_t loopLength);

}  // namespace soundreport
