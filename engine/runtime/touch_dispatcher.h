// TouchDispatcher: queues the platform's touch events and delivers them at the start of the next
// frame. Menus claim (and swallow) touches that begin on one of their visible, enabled items,
// front-most menu first; all-at-once listeners get every other touch, front-most node first.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/touch.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    std::vector<Touch> touches;
};

class TouchDispatcher {
public:
    /// Registers `listener` at the scene-graph priority of `node`; it is dropped when the node is.
    /// It receives touches only while the node is running.
    void addListenerWithSceneGraphPriority(std::shared_ptr<TouchListener> listener, Node* node);
    /// Drops the node's listeners and forgets it as the claimer of touches (those touches stay
    /// swallowed until they end).
    void removeListenersForNode(const Node* node);
    /// Listeners registered now (for tests and dumps).
    std::size_t listenerCount() const { return listeners_.size(); }
    /// Events waiting for the next frame.
    std::size_t queuedEventCount() const { return queue_.size(); }

    /// Queues an event; it is delivered by the next `dispatchQueued`.
    void queueEvent(TouchEvent event);
    void queueTouch(TouchPhase phase, int id, Vec2 viewLocation);
    /// Called with every event as it is queued (a session recorder listens here); empty: none.
    void setQueueObserver(std::function<void(const TouchEvent&)> observer) { observer_ = std::move(observer); }
    /// Delivers queued events to the running scene's menus and listeners.
    void dispatchQueued();
    /// Delivers one event now.
    void dispatch(const TouchEvent& event);
    void clear();

private:
    /// Hands the touches that no menu claimed to the running nodes' listeners, front-most first.
    void deliverToListeners(TouchPhase phase, const std::vector<Touch>& touches);
    std::vector<std::pair<int, Node*>>::iterator findClaim(int touchId);

    struct Registration {
        std::shared_ptr<TouchListener> listener;
        Node* node = nullptr;
    };
    std::vector<Registration> listeners_;
    std::vector<TouchEvent> queue_;
    std::function<void(const TouchEvent&)> observer_;
    /// Touch ids claimed by a menu, and by which.
    std::vector<std::pair<int, Node*>> claims_;
};

}  // namespace engine
