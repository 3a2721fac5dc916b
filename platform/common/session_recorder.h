// SessionRecorder: writes what a front end fed the game, frame by frame, as a
// headless script that replays it: a `session WxH SEED` header, every touch
// (down, move, up, cancel, with its finger), background and foreground, `frames
// N` between them, and a `checkpoint FRAME HASH` of the game's state every
// kCheckpointFrames frames and at each change of screen, so that a replay that
// parts from the recording is caught near the frame where it does. `finish`
// ends it with an `end FRAME HASH` line; a recording without one was cut short.
//
// The text lives in one buffer allocated up front and never moved, so that a
// crash handler can write what was recorded so far with async-signal-safe calls
// (see keptText). A session longer than the buffer stops recording there and
// says so in a comment; it has no end line.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/touch_dispatcher.h"

namespace platform {

/// A state hash as a recording writes it: 16 lower-case hexadecimal digits.
std::string formatStateHash(std::uint64_t hash);

class SessionRecorder {
public:
    /// Frames between two checkpoints when the screen stays the same (ten seconds
    /// of play).
    static constexpr long long kCheckpointFrames = 600;
    /// The hash of the game's state now.
    using StateHash = std::function<std::uint64_t()>;

    /// A recording of a game in a `width` x `height` window whose random numbers
    /// were seeded with `seed`, that started from `settings`, holding at most `maxBytes` of text.
    SessionRecorder(int width, int height, unsigned seed, std::size_t maxBytes, StateHash hash,
                    const std::map<std::string, bool>& settings = {});

    /// Stops listening to the dispatcher it listens to.
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    void touch(engine::TouchPhase phase, int id, engine::Vec2 at);
    /// Records every event queued on `dispatcher` from now on (until the
    /// dispatcher is cleared).
    void listenTo(engine::TouchDispatcher& dispatcher);
    void background();
    void foreground();
    /// After each frame the game ran; `screen` is the running screen's name.
    void frameRan(const std::string& screen);
    /// The final checkpoint. Nothing is recorded after it.
    void finish();

    long long frames() const { return frames_; }
    bool full() const { return full_; }
    /// Frames run since the last line written: a copy of the recording so far ends with them.
    long long pendingFrames() const { return pendingFrames_.load(std::memory_order_acquire); }
    /// The recording as it would end now: the text so far, the pending frames and an `end` line
    /// for this frame, while the recording goes on (a download offered mid-session).
    std::string textEndingNow() const;
    /// The recording so far (without the pending frames).
    std::string_view text() const { return {buffer_.get(), used_.load(std::memory_order_acquire)}; }
    /// The same, for a signal handler: a pointer and length that stay valid for
    /// the recorder's life.
    const char* keptText(std::size_t& length) const {
        length = used_.load(std::memory_order_acquire);
        return buffer_.get();
    }

private:
    void flushFrames();
    void checkpoint(const char* word);
    void append(std::string_view line);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::atomic<std::size_t> used_{0};
    StateHash hash_;
    engine::TouchDispatcher* dispatcher_ = nullptr;
    long long frames_ = 0;
    /// Frames run since the last line.
    std::atomic<long long> pendingFrames_{0};
    long long lastCheckpoint_ = 0;
    std::string screen_;
    bool full_ = false;
    bool finished_ = false;
};

}  // namespace platform
