// Node: transform, tree, lifecycle and drawing order of the scene graph, plus the node-side face
// of the scheduler and action manager (timers and actions keyed by the node's address).
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/base/log.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/touch_dispatcher.h"

namespace engine {
namespace {

/// Order of adding, shared by all nodes so that re-sorting keeps arrival order.
uint64_t nextOrderOfArrival() {
    // The first number handed out is 1, so an orderOfArrival_ of 0 means the node was never added
    // to a parent.
    static uint64_t counter = 0;
    return ++counter;
}

/// Serials and draw stamps: one counter, so no two ever agree by chance.
uint64_t nextStamp() {
    static uint64_t counter = 0;
    return ++counter;
}

// A strict ordering, as std::upper_bound needs: lower z first, then earlier arrival. Z -1 with
// arrival 9 comes before z 0 with arrival 5, which comes before z 0 with arrival 7. The arrivals
// are passed in because this free function cannot read the private field.
bool drawsBefore(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b, uint64_t arrivalA,
                 uint64_t arrivalB) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return arrivalA < arrivalB;
}

}  // namespace

// The first node of the process gets serial 1 and stamp 2. The serial then stays fixed, while the
// stamp moves with each drawing change.
Node::Node() : serial_(nextStamp()), drawStamp_(nextStamp()) {}

Node::~Node() {
    // Timers, actions and listeners are keyed by this address: none may outlive the node.
    SceneController& controller = SceneController::instance();
    controller.getActionManager().removeAllActionsFromTarget(this);
    controller.getScheduler().unscheduleAllForTarget(this);
    controller.getTouchDispatcher().removeListenersForNode(this);
    // A child may outlive this node through another shared pointer, so its plain parent pointer
    // must not be left dangling.
    for (const auto& child : children_) child->setParent(nullptr);
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

void Node::markDrawChanged() {
    const uint64_t stamp = nextStamp();
    // One new stamp goes to this node and each ancestor up to the root; siblings keep theirs, so
    // their recordings stay usable.
    for (Node* n = this; n; n = n->parent_) n->drawStamp_ = stamp;
}

void Node::setLocalZOrder(int z) {
    if (zOrder_ == z) return;
    zOrder_ = z;
    markDrawChanged();
    // Must come after zOrder_ is written, since the re-sort compares by it.
    if (parent_) parent_->sortChildInPlace(this);
}

// Takes out one child and inserts it again by binary search, which relies on the other children
// being sorted already. With A, B, C added in that order at z 0, raising A to z 1 gives B, C, A;
// setting it back to 0 gives A, B, C again, because A keeps its arrival number.
void Node::sortChildInPlace(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Erasing drops the vector's reference, which may be the last one; this copy keeps the child
    // alive until it is inserted again.
    std::shared_ptr<Node> moving = *it;
    children_.erase(it);
    auto pos = std::upper_bound(children_.begin(), children_.end(), moving, [](const auto& a, const auto& b) {
        return drawsBefore(a, b, a->orderOfArrival_, b->orderOfArrival_);
    });
    children_.insert(pos, std::move(moving));
}

void Node::addChild(std::shared_ptr<Node> child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(std::shared_ptr<Node> child, int zOrder) {
    if (child) addChild(child, zOrder, child->tag_);
}

void Node::addChild(std::shared_ptr<Node> child, int zOrder, int tag) {
    if (!child) return;
    // A node has one parent at a time: moving it means removing it from the old parent first. A
    // refused child is left unchanged.
    if (child->parent_ || child.get() == this) {
        log(LogLevel::Error, "engine", "addChild: node already has a parent");
        return;
    }
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    // Each add takes a fresh number, so a node removed and added again lands in front of siblings
    // with the same z.
    child->orderOfArrival_ = nextOrderOfArrival();
    child->setParent(this);
    auto pos = std::upper_bound(children_.begin(), children_.end(), child, [](const auto& a, const auto& b) {
        return drawsBefore(a, b, a->orderOfArrival_, b->orderOfArrival_);
    });
    children_.insert(pos, child);
    markDrawChanged();
    // Comes last, so that onEnter finds the parent link and child list complete. Under a parent
    // that is off stage, the child waits for the parent's own onEnter.
    if (running_ && !child->running_) child->onEnter();
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        // Only direct children are searched; asking for kNoTag gives the first untagged one.
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Detach first, then tell it: its onExit may touch the tree again.
    std::shared_ptr<Node> keep = *it;
    children_.erase(it);
    keep->setParent(nullptr);
    // Marks this node itself, because the detached child no longer has a path up to it.
    markDrawChanged();
    if (keep->running_) keep->onExit();
    // Without cleanup, the actions and timers paused by onExit stay registered, and a later
    // onEnter resumes them.
    if (cleanup) keep->cleanup();
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<std::shared_ptr<Node>> removed;
    // The list is already empty when the callbacks below run, so a child added from an onExit
    // stays and is not removed with this batch.
    removed.swap(children_);
    for (const auto& child : removed) child->setParent(nullptr);
    if (!removed.empty()) markDrawChanged();
    for (const auto& child : removed) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) {
        // If the parent held the last reference, this node is destroyed before the call returns,
        // so nothing may touch members after it.
        parent_->removeChild(this, cleanup);
    } else if (cleanup) {
        this->cleanup();
    }
}

// The factors apply to a point from last to first: anchor shift, scale, rotation, translation.
// With position (100, 50), scale 2, anchor (0.5, 0.5) and content 40 x 20, the point (0, 0)
// becomes (-20, -10), then (-40, -20), then (60, 30).
AffineTransform Node::nodeToParentTransform() const {
    AffineTransform t = AffineTransform::translation(position_.x, position_.y);
    if (rotation_ != 0.0f) t = t.concat(AffineTransform::rotationClockwise(rotation_));
    if (scaleX_ != 1.0f || scaleY_ != 1.0f) t = t.concat(AffineTransform::scaling(scaleX_, scaleY_));
    if (!ignoreAnchor_) {
        t = t.concat(AffineTransform::translation(-anchor_.x * contentSize_.width, -anchor_.y * contentSize_.height));
    }
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor's transform goes on the left, so it applies after those of the nodes below it.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Rect Node::boundingBox() const {
    // Covers only this node's own content, not its children. A 40 x 20 rect rotated by 90 degrees
    // gives a box 20 wide and 40 high.
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::onEnter() {
    // Set before the children enter: a child added from a callback then enters at once through
    // addChild, and the check in the loop keeps it from entering twice.
    running_ = true;
    SceneController& controller = SceneController::instance();
    controller.getScheduler().resumeTarget(this);
    controller.getActionManager().resumeTarget(this);
    // A copy: a child's onEnter may add or remove siblings.
    const auto children = children_;
    for (const auto& child : children) {
        // The copy may list a child that has since been removed or has already entered, so both
        // are checked again.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // Cleared first, so timers and actions that this node starts during the exit are treated as
    // off stage.
    running_ = false;
    SceneController& controller = SceneController::instance();
    controller.getScheduler().pauseTarget(this);
    controller.getActionManager().pauseTarget(this);
    const auto children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    const auto children = children_;
    for (const auto& child : children) child->cleanup();
}

Action* Node::runAction(std::shared_ptr<Action> action) {
    ActionManager& manager = SceneController::instance().getActionManager();
    // Off-stage nodes keep their actions waiting until they enter the running scene.
    if (!running_) manager.pauseTarget(this);
    return manager.addAction(std::move(action), this);
}

void Node::stopAllActions() { SceneController::instance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { SceneController::instance().getActionManager().removeAction(action); }

std::size_t Node::numberOfRunningActions() const {
    return SceneController::instance().getActionManager().numberOfRunningActionsInTarget(this);
}

namespace {

/// Wraps a node's timer callback so the node stays alive while it runs, even when the callback
/// removes it from the tree. Nodes not owned by a shared pointer are called as they are.
Node::TimerCallback keepingAlive(Node* node, Node::TimerCallback callback) {
    std::weak_ptr<Node> weak = node->weak_from_this();
    // The weak pointer is also empty inside a constructor, so a timer scheduled there gets no such
    // protection.
    if (weak.expired()) return callback;
    // Captures a weak pointer, since a shared one would let the timer keep its own node alive.
    return [weak = std::move(weak), callback = std::move(callback)](float dt) {
        std::shared_ptr<Node> keep = weak.lock();
        if (keep && callback) callback(dt);
    };
}

}  // namespace

void Node::schedule(const std::string& key, TimerCallback callback, float interval) {
    // The last argument tells the scheduler whether the node is off stage; onEnter later resumes
    // the node's timers.
    SceneController::instance().getScheduler().schedule(this, key, keepingAlive(this, std::move(callback)), interval,
                                                        Scheduler::kRepeatForever, 0.0f, !running_);
}

void Node::scheduleOnce(const std::string& key, TimerCallback callback, float delay) {
    SceneController::instance().getScheduler().schedule(this, key, keepingAlive(this, std::move(callback)), 0.0f, 0,
                                                        delay, !running_);
}

void Node::unschedule(const std::string& key) { SceneController::instance().getScheduler().unschedule(this, key); }

void Node::unscheduleAll() { SceneController::instance().getScheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return SceneController::instance().getScheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    // Shares the key space of the other timers, so unschedule("update") stops it.
    schedule("update", [this](float dt) { update(dt); }, 0.0f);
}

void Node::update(float) {}

void Node::visit(Canvas& canvas, const AffineTransform& parentToCanvas) const {
    if (!visible_) return;
    const AffineTransform toCanvas = parentToCanvas.concat(nodeToParentTransform());
    std::size_t i = 0;
    // Children are sorted by z, so the negative ones form a prefix, and the index carries on into
    // the second loop. For z -1, 0, 2 the first loop stops at i = 1, the node draws itself, then
    // the other two follow.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(canvas, toCanvas);
    draw(canvas, toCanvas);
    for (; i < children_.size(); ++i) children_[i]->visit(canvas, toCanvas);
}

void Node::draw(Canvas&, const AffineTransform&) const {}

void Node::drawTextureOverContent(Canvas& canvas, const AffineTransform& toCanvas, const Texture& texture,
                                  BlendFunc blend) const {
    TextureQuad quad;
    quad.texture = &texture;
    quad.source = Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height()));
    // The whole picture is stretched to the content size: a 64 x 64 texture over 128 x 32 content
    // is doubled in width and halved in height.
    quad.dest = contentSize_;
    quad.toCanvas = toCanvas;
    quad.flipX = flipX_;
    // Opacity and colour are this node's own values; those of its ancestors are not multiplied in.
    quad.opacity = opacity_;
    quad.color = color_;
    quad.blend = blend;
    canvas.drawTexture(quad);
}

}  // namespace engine
