// PngSaver: saves pictures as PNG files with alpha away from the frame loop. The pixels are copied
// when a save is asked for; encoding and the whole-file write (temporary file, sync, rename) run on
// a worker thread, so a file on disk is always one complete picture. Leans on png_writer and
// atomic_file.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/pixel_order.h"
#include "engine/render/saved_picture.h"
#include "engine/render/variant_key.h"

namespace engine {

/// Where a file stands with the saver, as the main thread sees it.
enum class SaveState {
    None,    ///< never asked to save this path
    Busy,    ///< a save of it is queued or being written
    Saved,   ///< the latest save finished and the file holds its picture
    Failed,  ///< the latest save could not be written (the file, if any, is older)
};

/// One requested save. Done once its picture is on disk, could not be written, or was dropped
/// because a later picture for the same path came before it was started.
class PngSaveJob {
public:
    enum class Outcome { Pending, Saved, Failed, Superseded };

    Outcome outcome() const;
    bool isDone() const { return outcome() != Outcome::Pending; }
    /// Blocks until done (for shutdown, tools and benchmarks; the game polls instead).
    Outcome wait() const;
    const std::string& path() const { return path_; }

private:
    friend class PngSaver;
    explicit PngSaveJob(std::string path) : path_(std::move(path)) {}
    void finish(Outcome outcome);

    std::string path_;
    mutable std::mutex mutex_;
    mutable std::condition_variable doneSignal_;
    Outcome outcome_ = Outcome::Pending;
};

class PngSaver {
public:
    enum class Mode {
        Background,  ///< one worker thread (the desktop game)
        Immediate,   ///< encode and write inside save() (headless runs and tests: repeatable)
        Manual,      ///< queue until runQueued() (tests that hold a save back)
    };

    explicit PngSaver(Mode mode = Mode::Background);
    /// Finishes every queued save before it returns, so no picture asked for is lost.
    ~PngSaver();
    PngSaver(const PngSaver&) = delete;
    PngSaver& operator=(const PngSaver&) = delete;

    Mode mode() const { return mode_; }

    struct SaveOptions {
        /// Once the file is written, keep the pixels decoding it gives back (takeWritten), for a
        /// screen that shows the picture next. Off the frame loop like the write itself.
        bool keepWritten = false;
        /// With keepWritten: the scales that screen draws the whole picture at (see
        /// wholePictureKey). Their resampled copies are made from the kept pixels after the write,
        /// within the copies' budget for a `frameWidth` x `frameHeight` frame, and kept with them.
        std::vector<PictureScale> copyScales = {};
        int frameWidth = 0;
        int frameHeight = 0;
    };

    /// Saves `image` (premultiplied, in the current pixel order) to `path`. A save of the same
    /// path that is queued and not yet started is dropped (Superseded): the newer picture replaces
    /// it. One being written finishes first, so the newer picture is always the one left in the file.
    std::shared_ptr<PngSaveJob> save(Image image, const std::string& path, SaveOptions options);
    std::shared_ptr<PngSaveJob> save(Image image, const std::string& path) { return save(std::move(image), path, {}); }

    /// What the latest save of `path` kept (see SaveOptions), taken once: the pixels decoding the
    /// file gives, tied to the file's stamp once written, with the copies asked for. Empty when that save did not ask to keep
    /// them, is not finished, failed, or was followed by another save (or failure) of the path.
    /// One picture is kept at most.
    std::optional<SavedPicture> takeWritten(const std::string& path);

    /// A fully transparent w x h picture to draw the next one into. It reuses the pixels of a
    /// picture already written when they are large enough: a fresh window-sized block costs the
    /// frame loop as much as drawing into it.
    Image reusableImage(int width, int height);

    /// Where `path` stands; Busy until every save of it has finished.
    SaveState state(const std::string& path) const;

    /// A save of `path` that failed before it reached the saver (no memory to capture the picture):
    /// it counts as the latest save, so the path reads Failed once the older ones are done, and
    /// the file keeps the last picture written.
    void recordFailure(const std::string& path);

    /// Blocks until nothing is queued or being written (Manual mode: runs the queue).
    void waitUntilIdle();
    /// Manual mode: writes every queued save now, on the calling thread; returns how many.
    int runQueued();
    /// Manual mode: how many saves are waiting.
    int queuedCount() const;

private:
    struct Request {
        std::shared_ptr<PngSaveJob> job;
        Image image;
        SaveOptions options;
        /// The channel order `image` was made in.
        PixelOrder order = PixelOrder::Rgba;
        /// Order of asking, per saver: the latest request is the one a path's state reports.
        unsigned long long sequence = 0;
    };
    struct PathRecord {
        int unfinished = 0;
        SaveState last = SaveState::None;
        unsigned long long lastSequence = 0;
    };

    /// Encodes and writes one request, then records its outcome. Any thread; takes the lock only
    /// to record.
    void write(Request request);
    /// Makes the copies `options` asks for from the kept pixels, into `kept`.
    static void addCopies(SavedPicture& kept, const SaveOptions& options);
    /// Records the outcome; `kept` is kept when the request is still the path's latest.
    void record(const std::string& path, unsigned long long sequence, PngSaveJob::Outcome outcome,
                std::optional<SavedPicture> kept);
    /// Lets go of what was kept for `path` (a newer picture of it is on its way). Lock held.
    void dropKept(const std::string& path);
    void workerLoop();

    const Mode mode_;
    mutable std::mutex mutex_;
    std::condition_variable workSignal_;
    std::condition_variable idleSignal_;
    std::deque<Request> queue_;
    std::map<std::string, PathRecord> paths_;
    unsigned long long nextSequence_ = 1;
    int writing_ = 0;
    /// The pixels of the last picture written, kept for reusableImage.
    Image spare_;
    /// What a save that asked for it kept once written (takeWritten).
    std::optional<SavedPicture> kept_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
