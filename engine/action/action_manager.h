// ActionManager: runs the actions of every node once per frame. Actions may remove their own
// node (remove-self) or start and stop others while it iterates; that is safe. As with timers,
// the first update after an action starts steps it by 0 s (it shows its start state); an action
// started by a callback during an update counts that update as its first and gets time from the
// next one.
#pragma once

#include <memory>
#include <vector>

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
    /// Paused targets keep their actions but do not advance (nodes off-stage).
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// Advances every running action by dt; finished actions are dropped.
    void update(float dt);
    void removeAll();

private:
    struct Entry {
        std::shared_ptr<Action> action;
        Node* target = nullptr;
        bool removed = false;
        /// Updates completed when it started: the update numbered so steps it by 0 s.
        unsigned long long born = 0;
    };
    bool isPaused(const Node* target) const;
    void sweep();
    std::vector<Entry> entries_;
    std::vector<Node*> paused_;
    bool updating_ = false;
    unsigned long long updates_ = 0;
};

}  // namespace engine
