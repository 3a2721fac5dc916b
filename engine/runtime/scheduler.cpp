// Scheduler: timers keyed by (target, key), fired in the order they were scheduled. Time adds up
// in double and due times compare with a small epsilon, so 30 frames of 1/60 s make exactly 0.5 s.
// The timers live in an UpdateList, which makes additions and removals by callbacks safe.
#include "engine/runtime/scheduler.h"

#include <algorithm>

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Scheduler::Timers::Entry* Scheduler::find(const void* target, const std::string& key) {
    return timers_.find([&](const Timers::Entry& e) { return e.target == target && e.item.key == key; });
}

const Scheduler::Timers::Entry* Scheduler::find(const void* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (paused) pauseTarget(target);
    if (Timers::Entry* existing = find(target, key)) {
        // Only the interval changes: a pending one-shot is neither restarted nor doubled.
        existing->item.interval = std::max(0.0f, interval);
        return;
    }
    Timer t;
    t.key = key;
    t.callback = std::move(callback);
    t.interval = std::max(0.0f, interval);
    t.delay = std::max(0.0f, delay);
    t.useDelay = delay > 0.0f;
    t.repeat = repeat;
    timers_.add(target, std::move(t));
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, Callback callback, float delay) {
    schedule(target, key, std::move(callback), 0.0f, 0, delay);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Timers::Entry* t = find(target, key)) timers_.remove(*t);
}

void Scheduler::unscheduleAllForTarget(const void* target) { timers_.removeTarget(target); }

void Scheduler::unscheduleAll() { timers_.removeAll(); }

std::vector<const void*> Scheduler::targets() const {
    std::vector<const void*> seen;
    timers_.forEach([&](const Timers::Entry& e) {
        if (std::find(seen.begin(), seen.end(), e.target) == seen.end()) seen.push_back(e.target);
    });
    return seen;
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const { return find(target, key) != nullptr; }

void Scheduler::pauseTarget(const void* target) { timers_.pause(target); }

void Scheduler::resumeTarget(const void* target) { timers_.resume(target); }

bool Scheduler::isTargetPaused(const void* target) const { return timers_.isPaused(target); }

void Scheduler::update(float dt) {
    timers_.update([&](Timers::Entry& entry, bool firstUpdate) {
        // The update of the frame it was scheduled in counts no time: nothing fires in that frame.
        if (!firstUpdate) fire(entry, dt);
    });
}

void Scheduler::fire(Timers::Entry& entry, float dt) {
    Timer& t = entry.item;
    t.elapsed += static_cast<double>(std::max(0.0f, dt));
    const double due = t.useDelay ? t.delay : t.interval;
    if (t.elapsed + kTimeEpsilon < due) return;

    const double sinceLast = t.elapsed;
    if (t.useDelay) {
        t.useDelay = false;
        t.elapsed = 0.0;
    } else {
        t.elapsed -= t.interval;
        // At most one firing per update; a long frame does not queue up a backlog.
        if (t.elapsed < 0.0 || t.elapsed >= t.interval) t.elapsed = 0.0;
    }
    ++t.timesFired;
    // Removed before the call, so the callback sees its key free and may schedule it anew.
    if (t.repeat != kRepeatForever && t.timesFired > t.repeat) timers_.remove(entry);

    // The entry stays in place until the update ends, even when the callback unschedules it.
    if (t.callback) t.callback(static_cast<float>(sinceLast));
}

}  // namespace engine
