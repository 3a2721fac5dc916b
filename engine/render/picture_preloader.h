// PicturePreloader: decodes pictures ahead of their first use, on a few background threads, so a
// screen that is about to be shown finds its pictures already decoded, and makes the resampled
// copies the screen's first frame will draw them from at the scales it was told. Only the decode
// and the copies happen ahead: the texture is made (and any failure reported) by whoever takes the
// result, on its own thread, when the picture is first asked for. Safe across fork(): a child
// keeps what was decoded, has no worker and decodes what is still queued on the thread that asks.
// Every worker is joined at process exit.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/pixel_order.h"

namespace engine {

struct CopiesAhead;

class PicturePreloader {
public:
    /// A scale a whole picture will be drawn at, axis-aligned (its node's scale in the window).
    struct Scale {
        float x = 1, y = 1;
        bool operator==(const Scale&) const = default;
    };
    /// One picture to decode: the name it will be asked for by, and its file; with the scales its
    /// resampled copies are made ahead at, those that fit `copyBudget` bytes together.
    struct Request {
        std::string name;
        std::string path;
        std::vector<Scale> scales;
        std::size_t copyBudget = 0;
    };
    /// A finished decode: the image, or nothing and a short reason.
    struct Decoded {
        std::string path;
        /// The channel order it was decoded in.
        PixelOrder order = PixelOrder::Rgba;
        std::optional<Image> image;
        std::string error;
        /// The resampled copies made from `image` (null when none were asked for).
        std::shared_ptr<CopiesAhead> copies;
    };
    using Decoder = std::function<std::optional<Image>(const std::string& path, std::string* error)>;

    enum class Mode {
        Background,  ///< worker threads, started on the first prefetch
        Off,         ///< nothing is decoded ahead (a build without threads): prefetch is ignored
    };

    /// `decoder` defaults to the picture codec; tests pass one they can hold back. `workers`
    /// pictures are decoded at once (at least one).
    explicit PicturePreloader(Mode mode = defaultMode(), Decoder decoder = {}, int workers = defaultWorkers());
    /// Stops and joins the workers; decodes not yet taken are dropped.
    ~PicturePreloader();
    PicturePreloader(const PicturePreloader&) = delete;
    PicturePreloader& operator=(const PicturePreloader&) = delete;

    /// Background where threads exist, Off in a build without them (the browser).
    static Mode defaultMode();
    /// A screen's pictures decoded side by side, leaving most cores to the frames: a quarter of
    /// the cores, one to three.
    static int defaultWorkers();
    Mode mode() const { return mode_; }

    /// Replaces what is wanted ahead with `requests`: queued or finished decodes of other names are
    /// dropped (one in flight finishes and is then dropped), so only the latest list is held.
    /// Names already queued, in flight or finished are not decoded again.
    void prefetch(std::vector<Request> requests);
    /// The decode of `name` when it was prefetched, handed over (the preloader keeps nothing of it):
    /// waits for one in flight, decodes one still queued right here. Nothing when `name` is not
    /// wanted ahead.
    std::optional<Decoded> take(const std::string& name);
    /// Drops everything wanted ahead.
    void clear();
    /// Blocks until nothing is queued or in flight (tests, benchmarks).
    void waitUntilIdle();

    /// Names wanted ahead and not yet taken (queued, in flight or finished), sorted.
    std::vector<std::string> heldNames() const;
    /// Bytes of finished decodes and their copies waiting to be taken.
    std::size_t heldBytes() const;
    /// Decodes run so far (each picture of a list once, however often it is asked for).
    std::size_t decodesRun() const;
    /// Callers waiting in take() for a decode in flight.
    std::size_t waiting() const;

    /// Stops and joins the workers (at process exit, for preloaders that are never destroyed); what
    /// is still queued is decoded by whoever takes it, nothing more runs ahead.
    void stopWorker();

    /// fork() handlers (registered once for every preloader of the process).
    void lockForFork();
    void unlockForFork();
    void becomeForkChild();

private:
    void workerLoop();
    /// Decodes `request`; its copies are made in bands on the frames' worker pool when `inBands`
    /// (the game's thread waiting for them), else on this thread alone.
    Decoded decode(const Request& request, bool inBands) const;
    /// Queue position of `name`, or end.
    std::vector<Request>::iterator queued(const std::string& name);
    /// A decode a worker is running; `wanted` turns false when a newer list no longer names it,
    /// so its result is dropped unless a caller waits for it.
    struct InFlight {
        Request request;
        bool wanted = true;
        std::size_t id = 0;
    };
    /// The wanted decode of `name` in flight, or null.
    const InFlight* inFlightWanted(const std::string& name) const;

    const Mode mode_;
    const Decoder decoder_;
    const int workers_;

    mutable std::mutex mutex_;
    std::condition_variable workSignal_;
    /// Signalled whenever a decode finishes.
    std::condition_variable doneSignal_;
    std::vector<Request> queue_;
    struct Finished {
        Request request;
        Decoded decoded;
    };
    std::map<std::string, Finished> done_;
    std::vector<InFlight> inFlight_;
    std::size_t nextId_ = 0;
    std::size_t waiting_ = 0;
    std::size_t decodesRun_ = 0;
    bool stopping_ = false;
    /// In a forked child the workers do not exist: no thread is started or signalled again.
    bool forkChild_ = false;
    std::vector<std::unique_ptr<std::thread>> workerThreads_;
};

}  // namespace engine
