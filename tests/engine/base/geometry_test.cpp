// Rect tests (inclusive edges, touching counts as intersecting) and affine transform arithmetic.
#include "engine/base/geometry.h"

#include <gtest/gtest.h>

namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

// The arguments are origin and size, so the box spans x 10 to 40 and y 20 to 60. Two corners and
// two edge or inner points are in; the four misses lie 0.01 outside, one past each side.
TEST(RectTest, ContainsPointIsInclusiveOnEveryEdge) {
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{40, 60}, true},   {{10, 60}, true},    {{25, 40}, true},
        {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 19.99f}, false}, {{20, 60.01f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(RectTest, IntersectsWhenOverlappingOrTouching) {
    const Rect a(0, 0, 10, 10);
    struct Case {
        Rect b;
        bool hit;
    } cases[] = {
        {Rect(5, 5, 10, 10), true},    // overlapping
        {Rect(10, 0, 5, 5), true},     // touching the right edge
        {Rect(0, 10, 5, 5), true},     // touching the top edge
        {Rect(10, 10, 1, 1), true},    // touching a corner
        {Rect(2, 2, 1, 1), true},      // inside
        {Rect(10.5f, 0, 5, 5), false}, // apart on x
        {Rect(0, -6, 5, 5), false},    // apart on y
    };
    // Each pair is asked in both orders, so an edge that counts from one side only would show up.
    for (const Case& c : cases) {
        EXPECT_EQ(a.intersects(c.b), c.hit) << c.b.minX() << "," << c.b.minY();
        EXPECT_EQ(c.b.intersects(a), c.hit) << "symmetric";
    }
}

// The second box spans x -5 to 5 and y 5 to 25. The union runs from (-5, 0) to (10, 25), a size of
// 15 by 25.
TEST(RectTest, UnionHoldsBoth) {
    EXPECT_EQ(Rect(0, 0, 10, 10).unionWith(Rect(-5, 5, 10, 20)), Rect(-5, 0, 15, 25));
}

TEST(AffineTransformTest, RotationTurnsClockwiseWithExactQuarterTurns) {
    // In a y-up space, clockwise takes +x to -y.
    EXPECT_EQ(AffineTransform::rotationClockwise(90).apply(Vec2(1, 0)), Vec2(0, -1));
    // Quarter turns are compared exactly: a sine or cosine taken from radians would leave a tiny
    // remainder where 0 is expected. 450 checks that a full turn plus 90 is as exact as 90.
    EXPECT_EQ(AffineTransform::rotationClockwise(-90).apply(Vec2(1, 0)), Vec2(0, 1));
    EXPECT_EQ(AffineTransform::rotationClockwise(180).apply(Vec2(2, 3)), Vec2(-2, -3));
    EXPECT_EQ(AffineTransform::rotationClockwise(450).apply(Vec2(1, 0)), Vec2(0, -1));
    const Vec2 p = AffineTransform::rotationClockwise(45).apply(Vec2(1, 0));
    EXPECT_NEAR(p.x, 0.70710678f, 1e-6);
    EXPECT_NEAR(p.y, -0.70710678f, 1e-6);
}

// Scaling first gives (2, 3) and then (12, 3); moving first gives (11, 1) and then (22, 3).
TEST(AffineTransformTest, ConcatAppliesTheRightOperandFirst) {
    const auto move = AffineTransform::translation(10, 0);
    const auto scale = AffineTransform::scaling(2, 3);
    EXPECT_EQ(move.concat(scale).apply(Vec2(1, 1)), Vec2(12, 3));
    EXPECT_EQ(scale.concat(move).apply(Vec2(1, 1)), Vec2(22, 3));
}

TEST(AffineTransformTest, InverseUndoesTheTransform) {
    // Scales first, then turns, then moves, with unequal scales so that the inverse has to undo
    // the steps in reverse order. The rounding of both passes needs the small tolerance.
    const auto t = AffineTransform::translation(5, -7)
                       .concat(AffineTransform::rotationClockwise(30))
                       .concat(AffineTransform::scaling(2, 0.5f));
    const Vec2 back = t.inverted().apply(t.apply(Vec2(3, 4)));
    EXPECT_NEAR(back.x, 3, 1e-5);
    EXPECT_NEAR(back.y, 4, 1e-5);
    // A collapsed transform has no inverse; the identity keeps NaN out.
    EXPECT_EQ(AffineTransform::scaling(0, 1).inverted(), AffineTransform::identity());
}

// A clockwise quarter turn takes (x, y) to (y, -x), so x 0 to 4 becomes y -4 to 0 and y 0 to 2
// becomes x 0 to 2. The result is again given by its lowest corner and a positive size.
TEST(AffineTransformTest, RectBoundsAfterRotation) {
    const Rect box = AffineTransform::rotationClockwise(90).apply(Rect(0, 0, 4, 2));
    EXPECT_EQ(box, Rect(0, -4, 2, 4));
}

}  // namespace
