// Drawing order of the scene graph: by z-order, then order of adding; negative z before the
// parent; hidden subtrees draw nothing; child order (getChildByTag) is the drawing order.
#include <gtest/gtest.h>

#include "engine/render/recording_canvas.h"
#include "tests/engine/support/engine_test.h"

namespace {

using enginetest::EngineTest;
using enginetest::ProbeNode;
using engine::RecordingCanvas;
using Names = std::vector<std::string>;

// Each probe holds a pointer to the fixture's name list, and the tests compare that list after a
// visit. The probes are locals of the test body, so they are gone before the list is.
class NodeOrderTest : public EngineTest {
protected:
    // Returns the names in the order of one visit. The list is cleared first, so a test can draw
    // the same tree again after a change without seeing the earlier pass; the canvas is needed
    // only for the call.
    Names draw(const engine::Node& root) {
        drawn.clear();
        RecordingCanvas canvas;
        root.visit(canvas, engine::AffineTransform::identity());
        return drawn;
    }
    std::shared_ptr<ProbeNode> probe(const std::string& name) { return ProbeNode::create(name, &drawn); }
    Names drawn;
};

TEST_F(NodeOrderTest, EqualZKeepsOrderOfAddingAndNegativeZDrawsBeforeTheParent) {
    auto root = probe("root");
    auto a = probe("a"), b = probe("b"), c = probe("c"), d = probe("d"), e = probe("e"), f = probe("f");
    root->addChild(a);
    // An explicit 0 ties with the default used for a and f, so these three fall back on the order
    // of adding.
    root->addChild(b, 0);
    root->addChild(c, -1);
    root->addChild(d, 2);
    root->addChild(e, -1);
    root->addChild(f);
    EXPECT_EQ(draw(*root), (Names{"c", "e", "root", "a", "b", "f", "d"}));

    // Re-sorting keeps the order of adding among equal z-orders: a came before d.
    a->setLocalZOrder(2);
    EXPECT_EQ(draw(*root), (Names{"c", "e", "root", "b", "f", "a", "d"}));
    // The place by order of adding survives changes of z: back at 0, a goes before b again and not
    // behind f.
    a->setLocalZOrder(0);
    EXPECT_EQ(draw(*root), (Names{"c", "e", "root", "a", "b", "f", "d"}));
    // Among negative values the lower one goes first, so e at -5 now passes c at -1 although c was
    // added earlier.
    e->setLocalZOrder(-5);
    EXPECT_EQ(draw(*root), (Names{"e", "c", "root", "a", "b", "f", "d"}));
}

// A z-order counts only among siblings. backChild with 3 still comes before root because its
// parent is at -1, and frontBehind with -2 comes after root, just ahead of front.
TEST_F(NodeOrderTest, SubtreesDrawWholeInTheirPlace) {
    auto root = probe("root");
    auto back = probe("back"), backChild = probe("backChild"), front = probe("front"), frontBehind = probe("frontBehind");
    root->addChild(front, 1);
    root->addChild(back, -1);
    back->addChild(backChild, 3);
    front->addChild(frontBehind, -2);
    EXPECT_EQ(draw(*root), (Names{"back", "backChild", "root", "frontBehind", "front"}));
}

TEST_F(NodeOrderTest, HiddenNodesDrawNothingChildrenIncluded) {
    auto root = probe("root");
    auto hidden = probe("hidden"), inner = probe("inner"), shown = probe("shown");
    root->addChild(hidden);
    hidden->addChild(inner);
    root->addChild(shown);
    hidden->setVisible(false);
    EXPECT_EQ(draw(*root), (Names{"root", "shown"}));
    // Hiding the root empties the whole drawing, although shown itself is still visible.
    root->setVisible(false);
    EXPECT_EQ(draw(*root), Names{});
}

TEST_F(NodeOrderTest, ChildByTagSearchesInDrawingOrder) {
    auto root = engine::Node::create();
    auto later = engine::Node::create(), earlier = engine::Node::create();
    // Both children carry tag 7. The one with z 1 is found first although it was added second;
    // raising it to 9 below makes the other one the first match.
    root->addChild(later, 5, 7);
    root->addChild(earlier, 1, 7);
    EXPECT_EQ(root->getChildByTag(7), earlier.get());
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    earlier->setLocalZOrder(9);
    EXPECT_EQ(root->getChildByTag(7), later.get());
}

TEST_F(NodeOrderTest, RemovingAndReaddingChangesParentAndArrival) {
    auto root = probe("root");
    auto a = probe("a"), b = probe("b");
    root->addChild(a);
    root->addChild(b);
    a->removeFromParent();
    EXPECT_EQ(a->getParent(), nullptr);
    // Adding again counts as a new arrival: a now draws after b, unlike a change of z, which keeps
    // the old place.
    root->addChild(a);
    EXPECT_EQ(a->getParent(), root.get());
    EXPECT_EQ(draw(*root), (Names{"root", "b", "a"}));
    // A node has one parent: adding it elsewhere is refused.
    auto other = probe("other");
    other->addChild(a);
    EXPECT_EQ(a->getParent(), root.get());
    // Removal also clears the children's parent pointers, which b shows while the test still holds
    // it.
    root->removeAllChildren();
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(b->getParent(), nullptr);
}

}  // namespace
