// ActionManager: steps every running action once per frame, in the order they were started.
// Entries are only marked while an update runs and swept afterwards, so callbacks may remove
// anything; the target is held alive while its action steps.
#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/action/action.h"
#include "engine/scene/node.h"

namespace engine {

Action* ActionManager::addAction(std::shared_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Action* raw = action.get();
    Entry entry;
    entry.action = action;
    entry.target = target;
    entry.born = updates_;
    entries_.push_back(std::move(entry));
    // Started at once: the action reads its start values from the node as it is now.
    action->start(target);
    return raw;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->action.get() != action || it->removed) continue;
        auto keep = it->action;
        if (updating_) {
            it->removed = true;
        } else {
            entries_.erase(it);
        }
        keep->stop();
        return;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    std::vector<std::shared_ptr<Action>> stopped;
    for (Entry& e : entries_) {
        if (e.target == target && !e.removed) {
            e.removed = true;
            stopped.push_back(e.action);
        }
    }
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
    if (!updating_) sweep();
    for (const auto& a : stopped) a->stop();
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.target == target && !e.removed;
    }));
}

void ActionManager::pauseTarget(Node* target) {
    if (target && !isPaused(target)) paused_.push_back(target);
}

void ActionManager::resumeTarget(Node* target) {
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
}

bool ActionManager::isPaused(const Node* target) const {
    return std::find(paused_.begin(), paused_.end(), target) != paused_.end();
}

void ActionManager::update(float dt) {
    const bool outer = !updating_;
    updating_ = true;
    // Entries added by callbacks land past `count` and first count time in the next update.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || isPaused(entries_[i].target)) continue;
        std::shared_ptr<Action> action = entries_[i].action;
        Node* target = entries_[i].target;
        // Keeps the node alive while its action runs, even when the action removes it.
        std::shared_ptr<Node> keep = target->weak_from_this().lock();
        // In the frame it started in, an action gets a step of no time (it shows its start state).
        action->step(entries_[i].born == updates_ ? 0.0f : dt);
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    if (outer) {
        updating_ = false;
        ++updates_;
        sweep();
    }
}

void ActionManager::removeAll() {
    std::vector<std::shared_ptr<Action>> stopped;
    for (Entry& e : entries_) {
        if (!e.removed) stopped.push_back(e.action);
        e.removed = true;
    }
    paused_.clear();
    if (!updating_) sweep();
    for (const auto& a : stopped) a->stop();
}

void ActionManager::sweep() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
}

}  // namespace engine
