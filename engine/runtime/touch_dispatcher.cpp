// TouchDispatcher: delivers queued touch events. A new touch is offered to the running scene's
// visible menus front-most first; a claimed touch goes only to its menu until it ends. The rest
// of each event goes, as one list, to the all-at-once listeners of running nodes, front-most first.
// Handlers may change the tree or the registrations: everything is re-checked before each call.
#include "engine/runtime/touch_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/runtime/scene_controller.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

/// Walks `node`'s tree in drawing order; records every node, and the menus whose whole ancestor
/// chain is visible.
void collectInDrawingOrder(Node* node, bool chainVisible, std::vector<Node*>& order, std::vector<Menu*>& menus) {
    chainVisible = chainVisible && node->isVisible();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectInDrawingOrder(children[i].get(), chainVisible, order, menus);
    }
    order.push_back(node);
    if (chainVisible) {
        if (auto* menu = dynamic_cast<Menu*>(node)) menus.push_back(menu);
    }
    for (; i < children.size(); ++i) collectInDrawingOrder(children[i].get(), chainVisible, order, menus);
}

std::shared_ptr<Menu> holdMenu(Node* node) {
    if (!node) return nullptr;
    return std::static_pointer_cast<Menu>(node->weak_from_this().lock());
}

}  // namespace

void TouchDispatcher::addListenerWithSceneGraphPriority(std::shared_ptr<TouchListener> listener, Node* node) {
    if (!listener || !node) return;
    listeners_.push_back(Registration{std::move(listener), node});
}

void TouchDispatcher::removeListenersForNode(const Node* node) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const Registration& r) { return r.node == node; }),
                     listeners_.end());
    for (auto& claim : claims_) {
        if (claim.second == node) claim.second = nullptr;
    }
}

void TouchDispatcher::queueEvent(TouchEvent event) {
    if (event.touches.empty()) return;
    if (observer_) observer_(event);
    queue_.push_back(std::move(event));
}

void TouchDispatcher::queueTouch(TouchPhase phase, int id, Vec2 viewLocation) {
    queueEvent(TouchEvent{phase, {Touch(id, viewLocation)}});
}

void TouchDispatcher::dispatchQueued() {
    // Events queued by handlers wait for the next frame.
    std::vector<TouchEvent> events;
    events.swap(queue_);
    for (const TouchEvent& event : events) dispatch(event);
}

std::vector<std::pair<int, Node*>>::iterator TouchDispatcher::findClaim(int touchId) {
    return std::find_if(claims_.begin(), claims_.end(), [&](const auto& c) { return c.first == touchId; });
}

void TouchDispatcher::dispatch(const TouchEvent& event) {
    std::vector<Touch> unclaimed;
    switch (event.phase) {
        case TouchPhase::Began: {
            std::vector<Node*> order;
            std::vector<Menu*> menus;
            if (Scene* scene = SceneController::instance().getRunningScene()) {
                collectInDrawingOrder(scene, true, order, menus);
            }
            std::vector<std::shared_ptr<Menu>> held;
            for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
                if (auto menu = holdMenu(*it)) held.push_back(std::move(menu));
            }
            for (const Touch& touch : event.touches) {
                // An id that begins again lost its end on the way (a window that lost focus
                // mid-press). Its menu lets the press go as for a cancel; a menu still holding
                // a press claims nothing more, so it would stay deaf for the rest of the run.
                if (auto stale = findClaim(touch.getId()); stale != claims_.end()) {
                    std::shared_ptr<Menu> staleMenu = holdMenu(stale->second);
                    claims_.erase(stale);
                    if (staleMenu) staleMenu->touchCancelled(touch);
                }
                bool claimed = false;
                for (const auto& menu : held) {
                    if (menu->isRunning() && menu->touchBegan(touch)) {
                        claims_.emplace_back(touch.getId(), menu.get());
                        claimed = true;
                        break;
                    }
                }
                if (!claimed) unclaimed.push_back(touch);
            }
            break;
        }
        case TouchPhase::Moved:
            for (const Touch& touch : event.touches) {
                auto claim = findClaim(touch.getId());
                if (claim == claims_.end()) {
                    unclaimed.push_back(touch);
                } else if (auto menu = holdMenu(claim->second)) {
                    menu->touchMoved(touch);
                }
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            for (const Touch& touch : event.touches) {
                auto claim = findClaim(touch.getId());
                if (claim == claims_.end()) {
                    unclaimed.push_back(touch);
                    continue;
                }
                // Forget the claim before the menu's callback runs: it may navigate or reset.
                std::shared_ptr<Menu> menu = holdMenu(claim->second);
                claims_.erase(claim);
                if (!menu) continue;
                if (event.phase == TouchPhase::Ended) {
                    menu->touchEnded(touch);
                } else {
                    menu->touchCancelled(touch);
                }
            }
            break;
    }
    if (!unclaimed.empty()) deliverToListeners(event.phase, unclaimed);
}

void TouchDispatcher::deliverToListeners(TouchPhase phase, const std::vector<Touch>& touches) {
    Scene* scene = SceneController::instance().getRunningScene();
    if (!scene || listeners_.empty()) return;
    std::vector<Node*> order;
    std::vector<Menu*> menus;
    collectInDrawingOrder(scene, true, order, menus);
    std::unordered_map<const Node*, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;

    struct Pending {
        std::shared_ptr<TouchListener> listener;
        Node* node;
        std::size_t rank;
    };
    std::vector<Pending> pending;
    for (const Registration& r : listeners_) {
        auto found = rank.find(r.node);
        if (found != rank.end() && r.node->isRunning()) pending.push_back({r.listener, r.node, found->second});
    }
    // Front-most node first; a node's own listeners in the order they were added.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.rank > b.rank; });

    for (const Pending& p : pending) {
        const bool stillRegistered = std::any_of(listeners_.begin(), listeners_.end(), [&](const Registration& r) {
            return r.listener == p.listener && r.node == p.node;
        });
        if (!stillRegistered || !p.node->isRunning()) continue;
        std::shared_ptr<Node> keep = p.node->weak_from_this().lock();
        TouchListener::Handler handler;
        switch (phase) {
            case TouchPhase::Began: handler = p.listener->onTouchesBegan; break;
            case TouchPhase::Moved: handler = p.listener->onTouchesMoved; break;
            case TouchPhase::Ended: handler = p.listener->onTouchesEnded; break;
            case TouchPhase::Cancelled: handler = p.listener->onTouchesCancelled; break;
        }
        if (handler) handler(touches);
    }
}

void TouchDispatcher::clear() {
    listeners_.clear();
    queue_.clear();
    claims_.clear();
    observer_ = nullptr;
}

}  // namespace engine
