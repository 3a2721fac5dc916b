// FrameStats: what the desktop window's frames cost, for the --frame-stats hook. Each frame adds
// its start, its work time (loop start to just before its sleep) and whether it presented; a frame
// left undrawn while the scene was still counts as run, with no work time of its own. Only a
// vector grows while the game runs. At exit the figures are summed up and written as plain
// `key value` lines; when asked for, every frame's own parts are kept too and written one line a
// frame, to see which frames went over budget and where their time went.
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

    // The rest only goes into the per-frame log.
    /// Taking SDL's events (and the test mouse's) before the game's frame.
    double eventsSeconds = 0;
    /// The game's whole frame: input dispatch, timers and actions, a screen change, the compose.
    double runSeconds = 0;
    /// Handing the composed frame to the time-lapse.
    double timeLapseSeconds = 0;
    /// Of the show: the presenter laying out what changed, the window drawing it into its
    /// surface, and the present.
    double layoutSeconds = 0;
    double drawSeconds = 0;
    double presentSeconds = 0;
    /// Of the show: waiting for the X server to finish reading the last present before drawing
    /// into what it reads (part of drawSeconds and presentSeconds).
    double serverWaitSeconds = 0;
    /// From a present's send to the server's report that it was done (learnt in this frame, of
    /// an earlier one); negative when none was learnt or the present waits for the server itself.
    double presentLatencySeconds = -1;
    /// The boxes the window drew and their pixels (frame pixels).
    int boxes = 0;
    long long boxPixels = 0;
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

    /// Keeps every frame's parts from now on, for frameLog().
    void keepFrameLog() {
        keepsLog_ = true;
        log_.reserve(workSeconds_.capacity());
    }
    /// One header line, then one line per frame kept: its number (undrawn frames count too), its
    /// start after the first frame's, its work and parts in milliseconds, its boxes and pixels,
    /// whether it presented, was a screen's first, went over budget.
    std::string frameLog() const;
    bool writeFrameLog(const std::string& path, std::string* why) const;

private:
    struct LoggedFrame {
        long long number;
        double start;
        double work;
        bool presented;
        FrameParts parts;
    };

    std::vector<double> workSeconds_;
    /// Frames that presented: compose, and compose plus show.
    std::vector<double> composeSeconds_;
    std::vector<double> shownSeconds_;
    long long overBudgetAfterFirstSight_ = 0;
    long long undrawn_ = 0;
    double firstStart_ = 0;
    double lastStart_ = 0;
    long long presented_ = 0;
    bool keepsLog_ = false;
    std::vector<LoggedFrame> log_;
};

}  // namespace platform
