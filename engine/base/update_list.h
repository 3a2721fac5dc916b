// UpdateList: the entries of many targets (timers, actions), stepped once per update in the order
// they were added, while the steps themselves add, remove and pause entries. The Scheduler and the
// ActionManager keep theirs in one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

/// While an update runs, removals only mark entries; the marked ones are swept when the outermost
/// update ends, and nothing is erased before. Entries live in a deque, so an entry added by a step
/// never moves the one being stepped: the reference a step gets stays valid for the whole step.
template <typename Target, typename Item>
class UpdateList {
public:
    struct Entry {
        Target* target = nullptr;
        Item item;
        bool removed = false;
        /// Updates completed when it was added: the update numbered so is its first.
        unsigned long long born = 0;
    };

    /// Appends an entry. One added during an update is not stepped before the next update.
    Entry& add(Target* target, Item item) {
        entries_.push_back(Entry{target, std::move(item), false, updates_});
        return entries_.back();
    }

    /// The first entry not removed for which `match(entry)` holds, or null.
    template <typename Match>
    Entry* find(Match&& match) {
        for (Entry& e : entries_) {
            if (!e.removed && match(e)) return &e;
        }
        return nullptr;
    }
    template <typename Match>
    const Entry* find(Match&& match) const {
        return const_cast<UpdateList*>(this)->find(match);
    }
    /// Whether no entry is left (entries only marked for removal do not count).
    bool empty() const { return find([](const Entry&) { return true; }) == nullptr; }
    template <typename Match>
    std::size_t count(Match&& match) const {
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.removed && match(e); }));
    }

    /// Calls `visit(entry)` for every entry not removed, in the order of adding (read only).
    template <typename Visit>
    void forEach(Visit&& visit) const {
        for (const Entry& e : entries_) {
            if (!e.removed) visit(e);
        }
    }
    /// Removes one entry (at once outside an update; marked inside one). Do not use the entry after.
    void remove(Entry& entry) {
        entry.removed = true;
        if (!updating_) sweep();
    }
    /// Removes every entry of `target` and forgets that it was paused: the target may be going
    /// away, and its address may come back as another object. `removed(item)` sees each removed
    /// entry first.
    template <typename OnRemoved>
    void removeTarget(const Target* target, OnRemoved&& removed) {
        removeWhere([&](const Entry& e) { return e.target == target; }, removed);
        resume(target);
    }
    void removeTarget(const Target* target) {
        removeTarget(target, [](const Item&) {});
    }
    template <typename OnRemoved>
    void removeAll(OnRemoved&& removed) {
        removeWhere([](const Entry&) { return true; }, removed);
        paused_.clear();
    }
    void removeAll() {
        removeAll([](const Item&) {});
    }

    /// A paused target's entries are kept but not stepped.
    void pause(const Target* target) {
        if (!isPaused(target)) paused_.push_back(target);
    }
    void resume(const Target* target) { paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end()); }
    bool isPaused(const Target* target) const {
        return std::find(paused_.begin(), paused_.end(), target) != paused_.end();
    }

    /// Calls `step(entry, firstUpdate)` for each entry, in the order of adding, whose target is not
    /// paused; `firstUpdate` is true in the update of the frame the entry was added in. An entry
    /// removed or paused by an earlier step of the same update is skipped; one added by a step
    /// waits for the next update. An update run from inside a step steps the entries as well but
    /// leaves the sweep to the outermost one.
    template <typename Step>
    void update(Step&& step) {
        const bool outer = !updating_;
        updating_ = true;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = entries_[i];
            if (e.removed || isPaused(e.target)) continue;
            step(e, e.born == updates_);
        }
        if (outer) {
            updating_ = false;
            ++updates_;
            sweep();
        }
    }

private:
    template <typename Match, typename OnRemoved>
    void removeWhere(Match&& match, OnRemoved&& removed) {
        for (Entry& e : entries_) {
            if (e.removed || !match(e)) continue;
            e.removed = true;
            removed(e.item);
        }
        if (!updating_) sweep();
    }
    void sweep() {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                       entries_.end());
    }

    std::deque<Entry> entries_;
    std::vector<const Target*> paused_;
    bool updating_ = false;
    unsigned long long updates_ = 0;
};

}  // namespace engine
