// TimeLapseFeeder: one short-lived thread per sample taken (two a second at most), so nothing
// waits parked between samples.
#include "platform/desktop/time_lapse_feeder.h"

#include <system_error>

#include "engine/render/time_lapse_recorder.h"
#include "engine/services/services.h"

namespace platform {

void TimeLapseFeeder::offer(const engine::Image& frame, double now) {
    settle();
    engine::TimeLapseRecorder& lapse = engine::timeLapse();
    // Most frames are not sampled: asking is a lock, no thread.
    if (!lapse.wantsFrame(now)) return;
    try {
        worker_ = std::thread([&lapse, &frame, now] { lapse.offerFrame(frame, now); });
    } catch (const std::system_error&) {
        lapse.offerFrame(frame, now);  // no thread to be had: taken here, as it used to be
    }
}

void TimeLapseFeeder::settle() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace platform
