// Node geometry: the parent transform (position, rotation clockwise, scale, anchor), bounding
// boxes under scale, rotation and flip, and conversion between world and node space.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/engine/support/engine_test.h"

namespace {

using engine::Rect;
using engine::Vec2;

// One row of the table below. The test builds a 100 by 50 node at (200, 300) from it, so a row
// differs only in anchor, scale, turn and flip.
struct BoxCase {
    // Becomes the last part of the test's name through the generator passed to the suite, so it
    // must be unique and hold only letters, digits and underscores.
    const char* name;
    Vec2 anchor;
    bool ignoreAnchor;
    float scaleX, scaleY, rotation;
    bool flip;
    // Expected box in the parent's space, y up. For turnedAboutCorner a clockwise quarter turn
    // sends (x, y) to (y, -x), so x spans 0 to 50 and y spans -100 to 0; adding the position gives
    // (200, 200, 50, 100).
    Rect box;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BoxCase.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

// Serves both TEST_P and TEST_F. The TEST_F tests have no parameter and must not call GetParam().
class BoundingBoxTest : public enginetest::EngineTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, BoxOfTheTransformedContentRect) {
    const BoxCase& c = GetParam();
    auto node = engine::Node::create();
    node->setContentSize({100, 50});
    node->setPosition(200, 300);
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorForPosition(c.ignoreAnchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setFlipX(c.flip);
    EXPECT_EQ(node->boundingBox(), c.box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBoxTest,
    testing::Values(BoxCase{"plain", {0, 0}, false, 1, 1, 0, false, Rect(200, 300, 100, 50)},
                    BoxCase{"centred", {0.5f, 0.5f}, false, 1, 1, 0, false, Rect(150, 275, 100, 50)},
                    BoxCase{"scaled", {0.5f, 0.5f}, false, 2, 2, 0, false, Rect(100, 250, 200, 100)},
                    BoxCase{"scaledUnevenly", {0, 0}, false, 0.5f, 3, 0, false, Rect(200, 300, 50, 150)},
                    BoxCase{"mirroredByScale", {0.5f, 0.5f}, false, -1, 1, 0, false, Rect(150, 275, 100, 50)},
                    BoxCase{"turnedAboutCentre", {0.5f, 0.5f}, false, 1, 1, 90, false, Rect(175, 250, 50, 100)},
                    BoxCase{"turnedAboutCorner", {0, 0}, false, 1, 1, 90, false, Rect(200, 200, 50, 100)},
                    BoxCase{"turnedAndScaled", {0, 0}, false, 2, 2, 90, false, Rect(200, 100, 100, 200)},
                    BoxCase{"turnedBack", {0, 0}, false, 1, 1, -90, false, Rect(150, 300, 50, 100)},
                    BoxCase{"flipKeepsTheBox", {0.5f, 0.5f}, false, 1, 1, 0, true, Rect(150, 275, 100, 50)},
                    BoxCase{"anchorIgnored", {0.5f, 0.5f}, true, 1, 1, 0, false, Rect(200, 300, 100, 50)}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(BoundingBoxTest, AnEighthTurnGivesTheDiagonalBox) {
    auto node = engine::Node::create();
    node->setContentSize({10, 10});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setRotation(45);
    const Rect box = node->boundingBox();
    // Half the diagonal of a 10 by 10 square, 10 * sqrt(2) / 2 = 7.07. The centre anchor puts the
    // middle of the box on the node's position, so its edges lie at plus and minus this value.
    const float half = 10 * 0.70710678f;
    EXPECT_NEAR(box.minX(), -half, 1e-4);
    EXPECT_NEAR(box.maxY(), half, 1e-4);
    EXPECT_NEAR(box.size.width, 2 * half, 1e-4);
}

TEST_F(BoundingBoxTest, WorldAndNodeSpaceConvertBothWays) {
    auto parent = engine::Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto child = engine::Node::create();
    child->setPosition(10, 10);
    child->setContentSize({20, 20});
    // The anchor is the pivot, here local (10, 10), so the turn leaves that point where it is. The
    // parent then maps (10, 10) to 100 + 2 * 10 = 120 on both axes.
    child->setAnchorPoint({0.5f, 0.5f});
    child->setRotation(90);
    parent->addChild(child);

    // The child's content centre (10, 10) sits at its position: world (120, 120).
    EXPECT_EQ(child->convertToWorldSpace({10, 10}), Vec2(120, 120));
    const Vec2 local = child->convertToNodeSpace({120, 124});
    // 4 world units up = 2 parent units up = 2 units along the child's -x after the clockwise turn.
    EXPECT_NEAR(local.x, 8, 1e-5);
    EXPECT_NEAR(local.y, 10, 1e-5);
    const Vec2 back = child->convertToWorldSpace(local);
    EXPECT_NEAR(back.x, 120, 1e-4);
    EXPECT_NEAR(back.y, 124, 1e-4);
}

}  // namespace
