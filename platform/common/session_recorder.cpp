/*
 * Turns the input and frames a front end reports into lines of a replay script. Frames are only
 * counted as they run; the next touch, focus change or checkpoint first writes that count as one
 * line, so each event keeps its place between frames. All text passes through append, which fills
 * a fixed buffer and refuses everything once the recording is finished or full. The length is
 * published after the bytes, so a reader that loads it sees only complete text.
 */
#include "platform/common/session_recorder.h"

#include "platform/common/shortest_number.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

/// Room kept for the end line and the comment that says the buffer is full.
constexpr std::size_t kTailBytes = 128;

std::string number(float v) {
    // Shortest round trip: the replay reads back the very float the front end
    // queued.
    return shortestNumber(v);
}

const char* touchWord(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began: return "down";
        case engine::TouchPhase::Moved: return "move";
        case engine::TouchPhase::Ended: return "up";
        case engine::TouchPhase::Cancelled: return "cancel";
    }
    // A phase that no case names is still written as a word the script has.
    return "cancel";
}

}  // namespace

// Zero-padded to a fixed width, so 255 gives 00000000000000ff; the 17th char holds the terminating
// null.
std::string formatStateHash(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

SessionRecorder::SessionRecorder(int width, int height, unsigned seed, std::size_t maxBytes, StateHash hash,
                                 const std::map<std::string, bool>& settings)
    : buffer_(new char[std::max(maxBytes, 2 * kTailBytes)]),
      capacity_(std::max(maxBytes, 2 * kTailBytes)),
      hash_(std::move(hash)) {
    append("# Glow Parlour session: replay with glowparlour --headless --window " + std::to_string(width) + "x" +
           std::to_string(height) + " --script FILE\n");
    append("session " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(seed) + "\n");
    for (const auto& [key, value] : settings) append("setting " + key + (value ? " 1\n" : " 0\n"));
}

SessionRecorder::~SessionRecorder() {
    if (dispatcher_) dispatcher_->setQueueObserver(nullptr);
}

// The observer captures this recorder and the destructor calls the dispatcher again, so the
// dispatcher must outlive the recorder.
void SessionRecorder::listenTo(engine::TouchDispatcher& dispatcher) {
    dispatcher_ = &dispatcher;
    dispatcher.setQueueObserver([this](const engine::TouchEvent& event) {
        for (const engine::Touch& t : event.touches) touch(event.phase, t.getId(), t.getLocationInView());
    });
}

void SessionRecorder::touch(engine::TouchPhase phase, int id, engine::Vec2 at) {
    flushFrames();
    append(std::string(touchWord(phase)) + " " + number(at.x) + " " + number(at.y) + " " + std::to_string(id) + "\n");
}

void SessionRecorder::background() {
    flushFrames();
    append("background\n");
}

void SessionRecorder::foreground() {
    flushFrames();
    append("foreground\n");
}

void SessionRecorder::frameRan(const std::string& screen) {
    if (finished_ || full_) return;
    ++frames_;
    ++pendingFrames_;
    // A change of screen restarts the count too: after one at frame 250, the next checkpoint on
    // the same screen comes at frame 850.
    if (screen != screen_ || frames_ - lastCheckpoint_ >= kCheckpointFrames) {
        screen_ = screen;
        checkpoint("checkpoint");
    }
}

void SessionRecorder::finish() {
    if (finished_ || full_) return;
    checkpoint("end");
    // Set only after the end line, because append drops whatever comes once this is true.
    finished_ = true;
}

std::string SessionRecorder::textEndingNow() const {
    std::string out(text());
    if (finished_) return out;
    if (full_) return out;  // already says where it stopped, and has no end line
    // The pending count is read, not reset, so the live recording is unchanged. Five frames after
    // a checkpoint at 600, the copy ends with "frames 5" and "end 605" plus the hash.
    const long long pending = pendingFrames();
    if (pending > 0) out += "frames " + std::to_string(pending) + "\n";
    out += "end " + std::to_string(frames_) + " " + formatStateHash(hash_()) + "\n";
    return out;
}

void SessionRecorder::flushFrames() {
    if (pendingFrames_ == 0) return;
    const long long n = pendingFrames_.exchange(0);
    append("frames " + std::to_string(n) + "\n");
}

void SessionRecorder::checkpoint(const char* word) {
    flushFrames();
    lastCheckpoint_ = frames_;
    append(std::string(word) + " " + std::to_string(frames_) + " " + formatStateHash(hash_()) + "\n");
}

void SessionRecorder::append(std::string_view line) {
    if (finished_ || full_) return;
    const std::size_t used = used_.load(std::memory_order_relaxed);
    // Every accepted line leaves at least kTailBytes free, which is room for the note below. With
    // a capacity of 1000 and 800 used, a line of 72 bytes fits and one of 73 ends the recording;
    // later, shorter lines are refused as well, so the text has no gaps.
    if (used + line.size() + kTailBytes > capacity_) {
        full_ = true;
        const std::string note =
            "# the recording stops here: it reached its size limit at frame " + std::to_string(frames_) + "\n";
        std::memcpy(buffer_.get() + used, note.data(), std::min(note.size(), capacity_ - used));
        used_.store(used + std::min(note.size(), capacity_ - used), std::memory_order_release);
        return;
    }
    std::memcpy(buffer_.get() + used, line.data(), line.size());
    used_.store(used + line.size(), std::memory_order_release);
}

}  // namespace platform
