// ActionManager: runs the actions of every node once per frame. Actions may remove their own
// node (remove-self) or start and stop others while it iterates; that is safe. As with timers,
// the first update after an action starts steps it by 0 s (it shows its start state); an action
// started by a callback during an update counts that update as its first and gets time from the
// next one.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/update_list.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    /// Starts `action` on `target` now (the action reads its start values now).
    Action* addAction(std::shared_ptr<Action> action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    /// Whether any action is running, paused ones included.
    bool hasActions() const { return !entries_.empty(); }
    /// Paused targets keep their actions but do not advance (nodes off-stage).
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// The nodes that have a running action, each once, in the order their first one was added.
    /// For checks that no action outlives its node.
    std::vector<const Node*> targets() const;
    /// Advances every running action by dt; finished actions are dropped.
    void update(float dt);
    void removeAll();

private:
    using Entries = UpdateList<Node, std::shared_ptr<Action>>;
    Entries entries_;
};

}  // namespace engine
