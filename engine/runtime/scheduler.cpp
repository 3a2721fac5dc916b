// Scheduler: timers keyed by (target, key), fired in the order they were scheduled. Time adds up
// in double and due times compare with a small epsilon, so 30 frames of 1/60 s make exactly 0.5 s.
// While an update runs, removals only mark timers; they are swept when it ends.
#include "engine/runtime/scheduler.h"

#include <algorithm>

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) {
    for (Timer& t : timers_) {
        if (!t.removed && t.target == target && t.key == key) return &t;
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (paused) pauseTarget(target);
    if (Timer* existing = find(target, key)) {
        // Only the interval changes: a pending one-shot is neither restarted nor doubled.
        existing->interval = std::max(0.0f, interval);
        return;
    }
    Timer t;
    t.target = target;
    t.key = key;
    t.callback = std::move(callback);
    t.interval = std::max(0.0f, interval);
    t.delay = std::max(0.0f, delay);
    t.useDelay = delay > 0.0f;
    t.repeat = repeat;
    t.born = updates_;
    timers_.push_back(std::move(t));
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, Callback callback, float delay) {
    schedule(target, key, std::move(callback), 0.0f, 0, delay);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    Timer* t = find(target, key);
    if (!t) return;
    t->removed = true;
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (Timer& t : timers_) {
        if (t.target == target) t.removed = true;
    }
    // The target may be going away; its address may come back as another object.
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
    if (!updating_) sweep();
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) t.removed = true;
    paused_.clear();
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const { return find(target, key) != nullptr; }

void Scheduler::pauseTarget(const void* target) {
    if (!isTargetPaused(target)) paused_.push_back(target);
}

void Scheduler::resumeTarget(const void* target) {
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(paused_.begin(), paused_.end(), target) != paused_.end();
}

void Scheduler::update(float dt) {
    const bool outer = !updating_;
    updating_ = true;
    // Timers scheduled by callbacks land past `count` and first count time in the next update.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Index access only: callbacks may append and so move the vector's storage.
        if (timers_[i].removed || isTargetPaused(timers_[i].target)) continue;
        // The update of the frame it was scheduled in counts no time: nothing fires in that frame.
        if (timers_[i].born == updates_) continue;
        Timer& t = timers_[i];
        t.elapsed += static_cast<double>(std::max(0.0f, dt));
        const double due = t.useDelay ? t.delay : t.interval;
        if (t.elapsed + kTimeEpsilon < due) continue;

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
        if (t.repeat != kRepeatForever && t.timesFired > t.repeat) t.removed = true;

        // A copy, since the callback may unschedule (and so free) its own timer or add others.
        Callback callback = t.callback;
        if (callback) callback(static_cast<float>(sinceLast));
    }
    if (outer) {
        updating_ = false;
        ++updates_;
        sweep();
    }
}

void Scheduler::sweep() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
}

}  // namespace engine
