// ActionManager: steps every running action once per frame, in the order they were started.
// The entries live in an UpdateList, so callbacks may start or remove anything; the target is held
// alive while its action steps.
#include "engine/action/action_manager.h"

#include <algorithm>
#include <vector>

#include "engine/action/action.h"
#include "engine/scene/node.h"

namespace engine {

Action* ActionManager::addAction(std::shared_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Action* raw = action.get();
    entries_.add(target, action);
    // Started at once: the action reads its start values from the node as it is now.
    action->start(target);
    return raw;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entries::Entry* entry = entries_.find([&](const Entries::Entry& e) { return e.item.get() == action; });
    if (!entry) return;
    std::shared_ptr<Action> keep = entry->item;
    entries_.remove(*entry);
    keep->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    std::vector<std::shared_ptr<Action>> stopped;
    entries_.removeTarget(target, [&](const std::shared_ptr<Action>& a) { stopped.push_back(a); });
    // Stopped once the list is consistent again: a stop may start or stop other actions.
    for (const auto& a : stopped) a->stop();
}

std::vector<const Node*> ActionManager::targets() const {
    std::vector<const Node*> seen;
    entries_.forEach([&](const Entries::Entry& e) {
        if (std::find(seen.begin(), seen.end(), e.target) == seen.end()) seen.push_back(e.target);
    });
    return seen;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return entries_.count([&](const Entries::Entry& e) { return e.target == target; });
}

void ActionManager::pauseTarget(Node* target) {
    if (target) entries_.pause(target);
}

void ActionManager::resumeTarget(Node* target) { entries_.resume(target); }

void ActionManager::update(float dt) {
    entries_.update([&](Entries::Entry& entry, bool firstUpdate) {
        // Both kept alive while the action runs, even when it removes its node or itself.
        std::shared_ptr<Action> action = entry.item;
        std::shared_ptr<Node> keep = entry.target->weak_from_this().lock();
        // In the frame it started in, an action gets a step of no time (it shows its start state).
        action->step(firstUpdate ? 0.0f : dt);
        if (!entry.removed && action->isDone()) {
            entries_.remove(entry);
            action->stop();
        }
    });
}

void ActionManager::removeAll() {
    std::vector<std::shared_ptr<Action>> stopped;
    entries_.removeAll([&](const std::shared_ptr<Action>& a) { stopped.push_back(a); });
    for (const auto& a : stopped) a->stop();
}

}  // namespace engine
