// TimeLapseRecorder: keeps a small time-lapse of the frames a front end composes, as an animated
// PNG. Every sampleSeconds of game time it takes the frame already composed, scaled down by
// blocks (the only work on the frame loop); a worker thread keeps only the region that changed
// since the frame before, compresses it at once and holds the compressed bytes, so memory grows by
// what changed, bounded by maxBytes and maxFrames. Whoever owns the story says when it starts
// and ends; at the end the next frame offered is the last, the frames become one APNG on the
// worker and, when a path was given, it is written there whole (temporary file, sync, rename).
// Knows nothing of what is drawn.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/apng_writer.h"
#include "engine/render/image.h"

namespace engine {

/// What a time-lapse keeps and how much of it.
struct TimeLapseDef {
    /// Game seconds between two samples.
    double sampleSeconds = 0.5;
    /// The frame's width and height are divided by this.
    int scaleDivisor = 4;
    /// Most frames kept, the last one included (ten minutes of changes at two a second; at least 2).
    int maxFrames = 1200;
    /// Most compressed bytes held before sampling stops; the last frame is always kept on top.
    std::size_t maxBytes = 8u << 20;
    /// How long the last frame shows before the animation starts over.
    uint32_t lastFrameMs = 2000;
    /// Samples waiting for the worker at most; a sample that finds the queue full is skipped.
    int maxQueued = 4;
};

class TimeLapseRecorder {
public:
    enum class Mode {
        Background,  ///< a worker thread compresses (front ends with a window)
        Immediate,   ///< compressed inside offerFrame (headless runs and tests: repeatable)
    };
    enum class State {
        Off,        ///< nothing kept
        Recording,  ///< sampling frames
        Ending,     ///< the end was asked for: the last frame or its encoding is pending
        Finished,   ///< the APNG is ready (and written, when a path was given)
    };

    explicit TimeLapseRecorder(Mode mode = Mode::Background, TimeLapseDef def = {});
    /// Finishes the work queued, so an APNG asked for is still written.
    ~TimeLapseRecorder();
    TimeLapseRecorder(const TimeLapseRecorder&) = delete;
    TimeLapseRecorder& operator=(const TimeLapseRecorder&) = delete;

    const TimeLapseDef& def() const { return def_; }

    /// A new time-lapse from game time `now` (whatever was kept goes). Main thread.
    void start(double now);
    /// Ends it: the next frame offered is the last; then the APNG is assembled and, when `path`
    /// is not empty, written there. Nothing happens when none is recording. Main thread.
    void finish(std::string path);
    /// Drops the time-lapse. Main thread.
    void stop();

    /// Whether the frame composed at game time `now` should be offered. Main thread.
    bool wantsFrame(double now) const;
    /// Takes `frame` (premultiplied, what the window shows) when it is wanted at `now`. Main thread.
    void offerFrame(const Image& frame, double now);

    State state() const;
    /// The finished APNG's bytes; null until it is Finished (or when it could not be assembled).
    std::shared_ptr<const std::vector<uint8_t>> apng() const;
    /// Waits while it is Ending with its last frame taken, then returns apng(). Any thread.
    std::shared_ptr<const std::vector<uint8_t>> waitForApng() const;
    /// Blocks until no sample waits for the worker.
    void waitUntilIdle() const;

    /// Frames kept so far, compressed bytes held, samples skipped at a bound (for tests and logs).
    int frameCount() const;
    std::size_t heldBytes() const;
    int skippedSamples() const;

private:
    struct Sample {
        unsigned generation = 0;
        Image pixels;
        double time = 0;
        bool last = false;
        std::string path;
    };
    struct Kept {
        ApngFrame frame;
        double time = 0;
    };

    /// Keeps what changed in one sample; on the last, assembles and writes. Takes the lock only
    /// to publish.
    void encode(Sample sample);
    /// The next sample's due time after one taken (or skipped) at `now`. Under the lock.
    void advanceDueTime(double now);
    void workerLoop();

    const Mode mode_;
    const TimeLapseDef def_;

    // The worker's own (only one sample is encoded at a time).
    Image reference_;
    unsigned referenceGeneration_ = 0;

    mutable std::mutex mutex_;
    State state_ = State::Off;
    /// Each start begins a generation; work left from an earlier one is dropped.
    unsigned generation_ = 0;
    double nextSample_ = 0;
    bool lastTaken_ = false;
    std::string path_;
    mutable std::condition_variable workSignal_;
    mutable std::condition_variable doneSignal_;
    std::deque<Sample> queue_;
    int encoding_ = 0;
    std::vector<Kept> kept_;
    std::size_t heldBytes_ = 0;
    int skipped_ = 0;
    /// The bound was reached: sampling stops (only the last frame is still taken).
    bool bounded_ = false;
    std::shared_ptr<const std::vector<uint8_t>> apng_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
