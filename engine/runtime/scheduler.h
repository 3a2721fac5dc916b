// Scheduler: repeating and one-shot timers keyed by (target, callback name).
// Rules the game relies on:
//  - scheduling a key that is already scheduled only updates its interval (a pending one-shot is
//    neither restarted nor doubled);
//  - a timer never fires in the frame it was scheduled in: the update of that frame counts no time
//    for it, so a one-shot with delay 0 runs at the next frame (also when a timer callback
//    scheduled it, during an update);
//  - timers of a paused target wait; a target's timers can all be dropped at once;
//  - callbacks may schedule or unschedule anything (themselves included) safely.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/update_list.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    /// Runs `callback` every `interval` seconds (0: every frame), first after `delay`, then
    /// `repeat` more times (kRepeatForever: until unscheduled). With `paused` the target is paused
    /// (its timers wait until `resumeTarget`). The callback gets the time since it last fired.
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0.0f, bool paused = false);
    /// Runs `callback` once, `delay` seconds from now (0: at the next frame).
    void scheduleOnce(const void* target, const std::string& key, Callback callback, float delay);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const void* target, const std::string& key) const;
    /// Whether any timer is scheduled, paused ones included.
    bool hasTimers() const { return !timers_.empty(); }

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    /// The targets that have a timer, each once, in the order their first timer was scheduled.
    /// For checks that no timer outlives its target.
    std::vector<const void*> targets() const;
    /// Advances every timer by dt and fires those that are due, in the order they were scheduled.
    void update(float dt);

private:
    struct Timer {
        std::string key;
        Callback callback;
        double interval = 0;
        double delay = 0;
        unsigned repeat = 0;
        unsigned timesFired = 0;
        double elapsed = 0;
        bool useDelay = false;
    };
    using Timers = UpdateList<const void, Timer>;
    Timers::Entry* find(const void* target, const std::string& key);
    const Timers::Entry* find(const void* target, const std::string& key) const;
    void fire(Timers::Entry& entry, float dt);

    Timers timers_;
};

}  // namespace engine
