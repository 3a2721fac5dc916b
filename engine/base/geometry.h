// Plain 2D value types of the engine: points, sizes, rectangles and affine transforms.
// Everything is single-precision, as the game's layout arithmetic expects.
#pragma once

#include <cmath>

namespace engine {

/// A point or vector in 2D.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

/// A width and height.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

/// An axis-aligned rectangle: origin is the bottom-left corner (y up).
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2.0f; }
    constexpr float midY() const { return origin.y + size.height / 2.0f; }

    /// Inclusive on every edge, so a point on the border is inside.
    bool containsPoint(Vec2 p) const;
    /// True when the two rectangles overlap or touch.
    bool intersects(const Rect& other) const;
    /// The smallest rectangle holding both.
    Rect unionWith(const Rect& other) const;
    constexpr bool operator==(const Rect&) const = default;
};

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);
    /// Rotation by `degrees` clockwise (the engine's convention: positive turns clockwise on screen).
    static AffineTransform rotationClockwise(float degrees);

    Vec2 apply(Vec2 p) const;
    /// Axis-aligned bounds of a rectangle after this transform.
    Rect apply(const Rect& r) const;
    /// this * other: applying the result equals applying `other` first, then `this`.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform inverted() const;
    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace engine
