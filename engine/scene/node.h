// Node: the scene-graph element. Holds the transform (position, anchor, scale, rotation, flip),
// visibility, opacity, colour, z-order, tag and children, and is the target of actions and timers.
// Children are owned by their parent through shared pointers; everything else holds plain pointers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/blend.h"

namespace engine {

class Action;
class Canvas;
class Scene;
class Texture;

/// Tag of a node nobody tagged.
inline constexpr int kNoTag = -1;

class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();

    /// Type name used by scene dumps ("Node", "Sprite", "Layer", ...).
    virtual const char* typeName() const { return "Node"; }
    /// File name of the picture the node shows, empty when it shows none.
    virtual std::string pictureName() const { return {}; }

    // Transform. Positions are in the parent's space; rotation in degrees, clockwise.
    void setPosition(Vec2 p) { setDrawn(position_, p); }
    void setPosition(float x, float y) { setDrawn(position_, Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a) { setDrawn(anchor_, a); }
    Vec2 getAnchorPoint() const { return anchor_; }
    /// Layers, scenes and menus ignore their anchor: their origin sits at their position.
    void setIgnoreAnchorForPosition(bool ignore) { setDrawn(ignoreAnchor_, ignore); }
    bool isIgnoreAnchorForPosition() const { return ignoreAnchor_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        setDrawn(scaleX_, sx);
        setDrawn(scaleY_, sy);
    }
    void setScaleX(float s) { setDrawn(scaleX_, s); }
    void setScaleY(float s) { setDrawn(scaleY_, s); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// The uniform scale; meaningful when X and Y agree (returns X).
    float getScale() const { return scaleX_; }
    void setRotation(float degrees) { setDrawn(rotation_, degrees); }
    float getRotation() const { return rotation_; }
    /// Mirrors the content horizontally around its centre (content only, not children).
    void setFlipX(bool flip) { setDrawn(flipX_, flip); }
    bool isFlipX() const { return flipX_; }
    void setContentSize(Size s) { setDrawn(contentSize_, s); }
    Size getContentSize() const { return contentSize_; }

    // Appearance.
    void setVisible(bool v) { setDrawn(visible_, v); }
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t o) { setDrawn(opacity_, o); }
    uint8_t getOpacity() const { return opacity_; }
    void setColor(Color3B c) { setDrawn(color_, c); }
    Color3B getColor() const { return color_; }

    // Identity and order.
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    /// Changing the z-order re-sorts the node among its siblings (order of adding is kept).
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }

    // Tree.
    void addChild(std::shared_ptr<Node> child);
    void addChild(std::shared_ptr<Node> child, int zOrder);
    void addChild(std::shared_ptr<Node> child, int zOrder, int tag);
    /// Children in drawing order: by z-order, then order of adding (stable).
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }
    /// First child in child order with this tag, or null.
    Node* getChildByTag(int tag) const;
    /// Detaches a child. With cleanup, its actions and timers (and its subtree's) are dropped.
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    // Geometry.
    /// Transform from this node's content space into its parent's space.
    AffineTransform nodeToParentTransform() const;
    /// Transform from this node's content space into world (scene) space.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    /// World point into this node's content space.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// Axis-aligned box of the transformed content rect (0, 0, w, h), in the parent's space.
    Rect boundingBox() const;

    // Lifecycle. A node is running while it is in the running scene's tree.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    /// Drops this node's actions and timers, and its children's.
    virtual void cleanup();

    // Actions (run by the scene controller's action manager).
    Action* runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t numberOfRunningActions() const;

    // Timers (run by the scene controller's scheduler), keyed by (this node, key).
    using TimerCallback = std::function<void(float dt)>;
    /// Repeating timer; interval 0 runs every frame. Re-scheduling a key only updates its interval.
    void schedule(const std::string& key, TimerCallback callback, float interval);
    /// One-shot timer; delay 0 runs at the next frame.
    void scheduleOnce(const std::string& key, TimerCallback callback, float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;
    /// Per-frame update hook for nodes that animate themselves (particles); runs while running.
    void scheduleUpdate();
    virtual void update(float dt);

    // Drawing: a pure read of the graph.
    /// Draws this subtree: children with z < 0, the node's own content, then the others.
    /// Hidden nodes draw nothing, children included.
    void visit(Canvas& canvas, const AffineTransform& parentToCanvas) const;
    /// Draws the node's own content (nothing for a plain node), `toCanvas` maps content space.
    virtual void draw(Canvas& canvas, const AffineTransform& toCanvas) const;

    /// Changes whenever anything this subtree draws may have changed: a property of the node or of
    /// a descendant that affects drawing, a child added, removed or re-ordered. Equal stamps mean
    /// the subtree draws the same quads as before (when placed the same way), so a frame may keep
    /// what it recorded of it; only the pixels of its textures may have changed in place (their
    /// versions tell). Stamps are unique in the process: one never comes back.
    uint64_t drawStamp() const { return drawStamp_; }
    /// A number no other node of this process has had, even one freed earlier at this address.
    uint64_t serial() const { return serial_; }

protected:
    /// Tells frames that this node draws differently from now on (and so its ancestors' subtrees).
    /// The node's own setters call it; a subclass calls it when anything else its `draw` reads
    /// changes.
    void markDrawChanged();
    /// Sets a field that affects drawing, marking the node when the value really changes.
    template <typename T>
    void setDrawn(T& field, const T& value) {
        if (field == value) return;
        field = value;
        markDrawChanged();
    }

    /// Draws the whole of `texture` stretched over the content rect, with this node's flip,
    /// opacity and colour: the content of sprites, menu items and render targets.
    void drawTextureOverContent(Canvas& canvas, const AffineTransform& toCanvas, const Texture& texture,
                                BlendFunc blend) const;

private:
    void sortChildInPlace(Node* child);
    void setParent(Node* parent) { parent_ = parent; }

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool flipX_ = false;
    Size contentSize_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kNoTag;
    int zOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    bool running_ = false;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    uint64_t serial_ = 0;
    uint64_t drawStamp_ = 0;
};

}  // namespace engine
