// The time-lapse's sampling (main thread), its worker (what changed, compressed), and the APNG at
// the end.
#include "engine/render/time_lapse_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/render/box_downscale.h"
#include "engine/render/png_deflate_encoder.h"

namespace engine {

namespace {

constexpr const char* kTag = "TimeLapse";
/// Game time adds up 1/60 s steps in floating point: a sample due at 0.5 s is taken at the frame
/// whose clock reads 0.49999999.
constexpr double kClockSlack = 1e-6;

/// The box (x0, y0, x1, y1, exclusive ends) where `a` and `b` differ; empty (x0 >= x1) when they
/// do not.
struct ChangedBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

ChangedBox changedBox(const Image& a, const Image& b) {
    ChangedBox box{a.width, a.height, 0, 0};
    const std::size_t rowBytes = static_cast<std::size_t>(a.width) * 4;
    for (int y = 0; y < a.height; ++y) {
        const uint8_t* ra = a.row(y);
        const uint8_t* rb = b.row(y);
        if (std::memcmp(ra, rb, rowBytes) == 0) continue;
        box.y0 = std::min(box.y0, y);
        box.y1 = y + 1;
        int left = 0;
        while (std::memcmp(ra + left * 4, rb + left * 4, 4) == 0) ++left;
        int right = a.width;
        while (std::memcmp(ra + (right - 1) * 4, rb + (right - 1) * 4, 4) == 0) --right;
        box.x0 = std::min(box.x0, left);
        box.x1 = std::max(box.x1, right);
    }
    return box;
}

Image crop(const Image& in, const ChangedBox& box) {
    Image out(box.x1 - box.x0, box.y1 - box.y0);
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.row(y), in.row(box.y0 + y) + static_cast<std::size_t>(box.x0) * 4, rowBytes);
    return out;
}

uint32_t millisecondsBetween(double from, double to) {
    return static_cast<uint32_t>(std::max(0.0, std::round((to - from) * 1000.0)));
}

}  // namespace

TimeLapseRecorder::TimeLapseRecorder(Mode mode, TimeLapseDef def) : mode_(mode), def_(def) {
    if (mode_ == Mode::Background) worker_ = std::thread([this] { workerLoop(); });
}

TimeLapseRecorder::~TimeLapseRecorder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workSignal_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TimeLapseRecorder::start(double now) {
    std::lock_guard lock(mutex_);
    ++generation_;
    state_ = State::Recording;
    nextSample_ = now;
    lastTaken_ = false;
    path_.clear();
    queue_.clear();
    kept_.clear();
    heldBytes_ = 0;
    skipped_ = 0;
    bounded_ = false;
    apng_.reset();
}

void TimeLapseRecorder::finish(std::string path) {
    std::lock_guard lock(mutex_);
    if (state_ != State::Recording) return;
    state_ = State::Ending;
    path_ = std::move(path);
}

void TimeLapseRecorder::stop() {
    std::lock_guard lock(mutex_);
    ++generation_;
    state_ = State::Off;
    queue_.clear();
    kept_.clear();
    heldBytes_ = 0;
    apng_.reset();
    doneSignal_.notify_all();
}

bool TimeLapseRecorder::wantsFrame(double now) const {
    std::lock_guard lock(mutex_);
    if (state_ == State::Ending) return !lastTaken_;
    return state_ == State::Recording && !bounded_ && now + kClockSlack >= nextSample_;
}

void TimeLapseRecorder::offerFrame(const Image& frame, double now) {
    if (!wantsFrame(now) || frame.empty()) return;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Recording && static_cast<int>(queue_.size()) >= def_.maxQueued) {
            // The worker is behind: this sample is skipped rather than held in memory.
            ++skipped_;
            advanceDueTime(now);
            return;
        }
    }
    Sample sample;
    try {
        // The one piece of work on the frame loop: a read of the frame and a 16th of it written.
        downscaleByBlocks(frame, def_.scaleDivisor, sample.pixels);
    } catch (const std::bad_alloc&) {
        return;  // no memory for a sample: the time-lapse skips it, the game goes on
    }
    if (sample.pixels.empty()) return;
    sample.time = now;
    {
        std::lock_guard lock(mutex_);
        sample.generation = generation_;
        sample.last = state_ == State::Ending;
        if (sample.last) {
            lastTaken_ = true;
            sample.path = path_;
        }
        advanceDueTime(now);
        if (mode_ == Mode::Background) {
            queue_.push_back(std::move(sample));
            workSignal_.notify_one();
            return;
        }
        ++encoding_;
    }
    encode(std::move(sample));
}

void TimeLapseRecorder::advanceDueTime(double now) {
    // Due times stay on the grid from the start, so the frames' delays are whole steps.
    const double step = std::max(def_.sampleSeconds, 0.001);
    while (nextSample_ <= now + kClockSlack) nextSample_ += step;
}

void TimeLapseRecorder::encode(Sample sample) {
    std::optional<ApngFrame> frame;
    try {
        if (referenceGeneration_ != sample.generation) {
            // The first frame of a time-lapse is whole: it is also the still picture.
            reference_ = Image();
            referenceGeneration_ = sample.generation;
        }
        ChangedBox box{0, 0, sample.pixels.width, sample.pixels.height};
        if (!reference_.empty()) {
            // A frame of another size (a window that changed its shape) has no place on the canvas.
            const bool sameSize = reference_.width == sample.pixels.width && reference_.height == sample.pixels.height;
            box = sameSize ? changedBox(reference_, sample.pixels) : ChangedBox{};
        }
        if (!box.empty()) {
            thread_local std::vector<uint8_t> packed;
            const Image region = crop(sample.pixels, box);
            const std::size_t length = compressPngScanlines(region, packed, true);
            if (length > 0) {
                frame = ApngFrame{box.x0, box.y0, region.width, region.height, 0,
                                  std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<long>(length))};
                reference_ = std::move(sample.pixels);
            }
        }
    } catch (const std::bad_alloc&) {
        frame.reset();  // this sample is lost; the next one is compared with the last one kept
    }

    std::unique_lock lock(mutex_);
    --encoding_;
    if (sample.generation != generation_) {
        doneSignal_.notify_all();
        return;
    }
    if (frame) {
        heldBytes_ += frame->data.size();
        kept_.push_back(Kept{std::move(*frame), sample.time});
        const bool full = heldBytes_ >= def_.maxBytes || static_cast<int>(kept_.size()) >= std::max(def_.maxFrames, 2) - 1;
        if (full && !bounded_ && !sample.last) {
            bounded_ = true;
            log(LogLevel::Info, kTag, "the time-lapse is at its bound (%d frames, %zu bytes): only its last frame is "
                "still kept", static_cast<int>(kept_.size()), heldBytes_);
        }
    }
    if (!sample.last) {
        doneSignal_.notify_all();
        return;
    }

    // The delays come from the game times of the samples: a frame lasts until the next change.
    std::vector<ApngFrame> frames;
    frames.reserve(kept_.size());
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        ApngFrame f = kept_[i].frame;
        f.delayMs = i + 1 < kept_.size() ? millisecondsBetween(kept_[i].time, kept_[i + 1].time)
                                         : millisecondsBetween(kept_[i].time, sample.time) + def_.lastFrameMs;
        frames.push_back(std::move(f));
    }
    const std::string path = sample.path;
    const unsigned generation = sample.generation;
    const int width = reference_.width, height = reference_.height;
    lock.unlock();

    std::shared_ptr<const std::vector<uint8_t>> bytes;
    try {
        if (auto assembled = assembleApng(width, height, frames))
            bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*assembled));
    } catch (const std::bad_alloc&) {
        bytes.reset();
    }
    if (!bytes) log(LogLevel::Warn, kTag, "the time-lapse could not be assembled");
    if (bytes && !path.empty()) {
        std::string error;
        if (writeFileAtomically(path, *bytes, &error)) {
            logDebug(kTag, "time-lapse of %zu frames (%zu bytes) written to %s", frames.size(), bytes->size(),
                     path.c_str());
        } else {
            log(LogLevel::Warn, kTag, "cannot write the time-lapse %s: %s", path.c_str(), error.c_str());
        }
    }

    lock.lock();
    if (generation == generation_) {
        apng_ = std::move(bytes);
        state_ = State::Finished;
    }
    doneSignal_.notify_all();
}

void TimeLapseRecorder::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workSignal_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing is left to encode
        Sample sample = std::move(queue_.front());
        queue_.pop_front();
        ++encoding_;
        lock.unlock();
        encode(std::move(sample));
        lock.lock();
    }
}

TimeLapseRecorder::State TimeLapseRecorder::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::shared_ptr<const std::vector<uint8_t>> TimeLapseRecorder::apng() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Finished ? apng_ : nullptr;
}

std::shared_ptr<const std::vector<uint8_t>> TimeLapseRecorder::waitForApng() const {
    std::unique_lock lock(mutex_);
    doneSignal_.wait(lock, [this] { return state_ != State::Ending || !lastTaken_; });
    return state_ == State::Finished ? apng_ : nullptr;
}

void TimeLapseRecorder::waitUntilIdle() const {
    std::unique_lock lock(mutex_);
    doneSignal_.wait(lock, [this] { return queue_.empty() && encoding_ == 0; });
}

int TimeLapseRecorder::frameCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(kept_.size());
}

std::size_t TimeLapseRecorder::heldBytes() const {
    std::lock_guard lock(mutex_);
    return heldBytes_;
}

int TimeLapseRecorder::skippedSamples() const {
    std::lock_guard lock(mutex_);
    return skipped_;
}

}  // namespace engine
