// TimeLapseFeeder: hands the frame just composed to the time-lapse off the frame loop. Taking a
// sample reads the whole frame (50 MB at 3072 x 4096, some 10 ms), so it runs on a thread of its
// own while the window shows the frame and the loop waits for the next one; settle() waits for it
// before anything may change the frame or call the time-lapse again (the next game frame, the end).
// The time-lapse is thus still used by one thread at a time, in the same order as before.
#pragma once

#include <thread>

#include "engine/render/image.h"

namespace platform {

class TimeLapseFeeder {
public:
    TimeLapseFeeder() = default;
    ~TimeLapseFeeder() { settle(); }
    TimeLapseFeeder(const TimeLapseFeeder&) = delete;
    TimeLapseFeeder& operator=(const TimeLapseFeeder&) = delete;

    /// Offers `frame` (composed at game time `now`) to the installed time-lapse, on a thread of its
    /// own when it wants that frame; `frame` must stay unchanged until settle(). Settles an earlier
    /// offer first.
    void offer(const engine::Image& frame, double now);
    /// Waits until the last offer has been taken.
    void settle();
    /// Whether an offer may still be running.
    bool busy() const { return worker_.joinable(); }

private:
    std::thread worker_;
};

}  // namespace platform
