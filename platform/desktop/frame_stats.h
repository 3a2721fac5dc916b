// FrameStats: what the desktop window's frames cost, for the --frame-stats hook. Each frame adds
// its start, its work time (loop start to just before its sleep) and whether it presented; a frame
// left undrawn while the scene was still counts as run, with no work time of its own. Only a
// vector grows while the game runs. At exit the figures are summed up and written as plain
// `key value` lines.
#pragma once

#include <string>
#include <vector>

namespace platform {

/// The work time a frame must stay within for 60 frames a second.
inline constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

/// Where a frame's work went, beside the rest of it (input, the game's logic).
struct FrameParts {
    /// Bringing the scene's frame up to date.
    double composeSeconds = 0;
    /// Laying the overlays over what changed, drawing it into the window and presenting it.
    double showSeconds = 0;
    /// The first frame of a screen (what it prepares on first sight may take longer).
    bool firstOfScreen = false;
};

class FrameStats {
public:
    /// Room for `expectedFrames` frames up front (0: grows as needed).
    explicit FrameStats(std::size_t expectedFrames = 0);

    using Parts = FrameParts;

    /// One frame that ran the game: it started at `start` and its work ended at `workEnd`
    /// (seconds on the front end's clock); `presented` when it put a frame on screen.
    void frameDone(double start, double workEnd, bool presented, Parts parts = {});
    /// One frame that ran the game undrawn (the scene was still), at `start`: counted as run, but
    /// not among the work times.
    void frameUndrawn(double start);

    struct Summary {
        long long framesRun = 0;
        long long framesPresented = 0;
        /// Of the frames run, those left undrawn.
        long long framesUndrawn = 0;
        /// From the first frame's start to the last frame's start.
        double wallSeconds = 0;
        /// Frames per second over that time (0 with fewer than two frames).
        double framesPerSecond = 0;
        /// Work times in milliseconds over the frames drawn; the median and the 95th percentile by
        /// nearest rank.
        double workMedianMs = 0;
        double workP95Ms = 0;
        double workMaxMs = 0;
        long long framesOverBudget = 0;
        /// The same, leaving out each screen's first frame.
        long long framesOverBudgetAfterFirstSight = 0;
        /// Over the frames that presented: the median compose time, and the median of compose
        /// plus show (the whole frame as the window shows it), in milliseconds.
        double composeMedianMs = 0;
        double shownMedianMs = 0;
    };
    Summary summary() const;

    /// The summary as `key value` lines.
    std::string text() const;
    /// Writes text() to `path`; false (with the reason in `why`) when it cannot.
    bool writeFile(const std::string& path, std::string* why) const;

private:
    std::vector<double> workSeconds_;
    /// Frames that presented: compose, and compose plus show.
    std::vector<double> composeSeconds_;
    std::vector<double> shownSeconds_;
    long long overBudgetAfterFirstSight_ = 0;
    long long undrawn_ = 0;
    double firstStart_ = 0;
    double lastStart_ = 0;
    long long presented_ = 0;
};

}  // namespace platform
