// The frame figures: recorded as plain doubles while the game runs, sorted and written only at
// exit, so measuring costs the frames nothing worth counting.
#include "platform/desktop/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/atomic_file.h"

namespace platform {

namespace {

/// The nearest-rank percentile `p` (0..1] of sorted `values`.
double nearestRank(const std::vector<double>& sorted, double p) {
    // Rounding up means the result is a recorded value, never an average: of 10 values p = 0.95
    // gives ceil(9.5) = 10, the largest, and of 4 values p = 0.5 gives rank 2, the lower of the
    // middle pair. The values must not be empty, or the clamp's upper bound falls below its lower
    // one; summary() checks that before each call.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

std::string line(const char* key, const char* format, double value) {
    // Counts come through here as doubles too, printed with "%.0f"; snprintf cuts whatever does
    // not fit the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return std::string(key) + " " + text + "\n";
}

}  // namespace

// Up to this many frames are recorded without a reallocation in the middle of play; keepFrameLog()
// sizes the log from the capacity reserved here.
FrameStats::FrameStats(std::size_t expectedFrames) {
    workSeconds_.reserve(expectedFrames);
    composeSeconds_.reserve(expectedFrames);
    shownSeconds_.reserve(expectedFrames);
}

void FrameStats::frameDone(double start, double workEnd, bool presented, Parts parts) {
    // Both counts are tested because an undrawn frame adds no work time, and the test must come
    // before this frame is counted.
    if (workSeconds_.empty() && undrawn_ == 0) firstStart_ = start;
    lastStart_ = start;
    const double work = std::max(0.0, workEnd - start);
    workSeconds_.push_back(work);
    presented_ += presented;
    // Strictly over, as in summary(): a frame that takes exactly the budget is within it.
    if (work > kFrameBudgetSeconds && !parts.firstOfScreen) ++overBudgetAfterFirstSight_;
    if (keepsLog_) {
        // This frame's work time is already stored, so numbers start at 1: after 3 drawn and 2
        // undrawn frames the next one is 4 + 2 = 6. Undrawn frames get no row and show as gaps in
        // the numbering.
        log_.push_back({static_cast<long long>(workSeconds_.size()) + undrawn_, start, work, presented, parts});
    }
    // A frame that ran without presenting counts in the work times but not in the compose and
    // shown medians.
    if (!presented) return;
    composeSeconds_.push_back(parts.composeSeconds);
    shownSeconds_.push_back(parts.composeSeconds + parts.showSeconds);
}

void FrameStats::frameUndrawn(double start) {
    if (workSeconds_.empty() && undrawn_ == 0) firstStart_ = start;
    lastStart_ = start;
    ++undrawn_;
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.framesRun = static_cast<long long>(workSeconds_.size()) + undrawn_;
    s.framesPresented = presented_;
    s.framesUndrawn = undrawn_;
    if (s.framesRun == 0) return s;
    s.wallSeconds = lastStart_ - firstStart_;
    // n frame starts span n - 1 frame intervals.
    if (s.framesRun > 1 && s.wallSeconds > 0) s.framesPerSecond = static_cast<double>(s.framesRun - 1) / s.wallSeconds;
    // With undrawn frames only, the wall time and frame rate stand and the work figures stay zero.
    if (workSeconds_.empty()) return s;
    std::vector<double> sorted = workSeconds_;
    std::sort(sorted.begin(), sorted.end());
    s.workMedianMs = nearestRank(sorted, 0.5) * 1000.0;
    s.workP95Ms = nearestRank(sorted, 0.95) * 1000.0;
    s.workMaxMs = sorted.back() * 1000.0;
    // In sorted order everything past the budget lies at the end: of 10, 16, 20 and 30 ms, two are
    // over.
    s.framesOverBudget =
        sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), kFrameBudgetSeconds);
    s.framesOverBudgetAfterFirstSight = overBudgetAfterFirstSight_;
    if (!composeSeconds_.empty()) {
        // Each list is sorted on its own, so the two medians may belong to different frames and
        // their difference is not the median show time.
        std::vector<double> compose = composeSeconds_, shown = shownSeconds_;
        std::sort(compose.begin(), compose.end());
        std::sort(shown.begin(), shown.end());
        s.composeMedianMs = nearestRank(compose, 0.5) * 1000.0;
        s.shownMedianMs = nearestRank(shown, 0.5) * 1000.0;
    }
    return s;
}

std::string FrameStats::text() const {
    const Summary s = summary();
    return line("frames_run", "%.0f", static_cast<double>(s.framesRun)) +
           line("frames_presented", "%.0f", static_cast<double>(s.framesPresented)) +
           line("frames_undrawn", "%.0f", static_cast<double>(s.framesUndrawn)) +
           line("wall_seconds", "%.4f", s.wallSeconds) + line("fps", "%.2f", s.framesPerSecond) +
           line("work_ms_median", "%.3f", s.workMedianMs) + line("work_ms_p95", "%.3f", s.workP95Ms) +
           line("work_ms_max", "%.3f", s.workMaxMs) + line("budget_ms", "%.1f", kFrameBudgetSeconds * 1000.0) +
           line("frames_over_budget", "%.0f", static_cast<double>(s.framesOverBudget)) +
           line("frames_over_budget_after_first_sight", "%.0f",
                static_cast<double>(s.framesOverBudgetAfterFirstSight)) +
           line("compose_ms_median", "%.3f", s.composeMedianMs) + line("shown_ms_median", "%.3f", s.shownMedianMs);
}

std::string FrameStats::frameLog() const {
    std::string text =
        "frame start_ms work_ms events_ms run_ms compose_ms timelapse_ms show_ms layout_ms draw_ms present_ms "
        "server_wait_ms latency_ms boxes box_pixels presented first_of_screen over_budget\n";
    char row[384];
    for (const LoggedFrame& f : log_) {
        const FrameParts& p = f.parts;
        // Unknown latencies read "-", so that no median takes them for a time.
        char latency[32] = "-";
        if (p.presentLatencySeconds >= 0) std::snprintf(latency, sizeof latency, "%.3f", p.presentLatencySeconds * 1000.0);
        // The arguments must keep the order of the header's columns. Starts count from the first
        // frame of the run, even when logging began later, and over_budget marks first frames of a
        // screen too.
        std::snprintf(row, sizeof row, "%lld %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %s %d %lld %d %d %d\n",
                      f.number, (f.start - firstStart_) * 1000.0, f.work * 1000.0, p.eventsSeconds * 1000.0,
                      p.runSeconds * 1000.0, p.composeSeconds * 1000.0, p.timeLapseSeconds * 1000.0,
                      p.showSeconds * 1000.0, p.layoutSeconds * 1000.0, p.drawSeconds * 1000.0,
                      p.presentSeconds * 1000.0, p.serverWaitSeconds * 1000.0, latency, p.boxes, p.boxPixels, f.presented ? 1 : 0, p.firstOfScreen ? 1 : 0,
                      f.work > kFrameBudgetSeconds ? 1 : 0);
        text += row;
    }
    return text;
}

// Without keepFrameLog() the log holds its header line only.
bool FrameStats::writeFrameLog(const std::string& path, std::string* why) const {
    return engine::writeFileAtomically(path, frameLog(), why);
}

bool FrameStats::writeFile(const std::string& path, std::string* why) const {
    return engine::writeFileAtomically(path, text(), why);
}

}  // namespace platform
