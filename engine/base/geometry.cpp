// Rectangle tests and affine transform arithmetic for the engine's value types.
// Rotations by whole quarter turns use exact sines so that boxes of turned nodes stay exact.
#include "engine/base/geometry.h"

#include <algorithm>

namespace engine {

// Tests and merges rectangles by their edges, and builds, applies, combines and inverts affine
// transforms. Every function returns a new value and leaves its operands alone, so calls need no
// order. The edges assume sizes that are not negative: with width -5, minX lies above maxX and no
// point is inside. The transform builders start from the identity and overwrite only the fields
// they need.
bool Rect::containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool Rect::intersects(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
}

// An empty rectangle still counts as a point: a default one merged with (10, 10, 5, 5) gives (0,
// 0, 15, 15).
Rect Rect::unionWith(const Rect& o) const {
    const float left = std::min(minX(), o.minX());
    const float bottom = std::min(minY(), o.minY());
    const float right = std::max(maxX(), o.maxX());
    const float top = std::max(maxY(), o.maxY());
    return {left, bottom, right - left, top - bottom};
}

AffineTransform AffineTransform::translation(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

AffineTransform AffineTransform::scaling(float sx, float sy) {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    double s = 0.0;
    double c = 1.0;
    const double quarter = static_cast<double>(degrees) / 90.0;
    if (quarter == std::floor(quarter)) {
        // Exact values for quarter turns: cos(90 deg) computed in floating point is not 0.
        static constexpr double kSin[4] = {0, 1, 0, -1};
        static constexpr double kCos[4] = {1, 0, -1, 0};
        const long long q = static_cast<long long>(quarter);
        // % keeps the sign of a negative count, so 4 is added before the second %: -90 degrees
        // gives q = -1, then index 3, sine -1 and cosine 0.
        const int i = static_cast<int>(((q % 4) + 4) % 4);
        s = kSin[i];
        c = kCos[i];
    } else {
        const double radians = static_cast<double>(degrees) * M_PI / 180.0;
        s = std::sin(radians);
        c = std::cos(radians);
    }
    // Clockwise in a y-up space: (1, 0) turns towards (0, -1).
    AffineTransform t;
    t.a = static_cast<float>(c);
    t.b = static_cast<float>(-s);
    t.c = static_cast<float>(s);
    t.d = static_cast<float>(c);
    return t;
}

Vec2 AffineTransform::apply(Vec2 p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rect AffineTransform::apply(const Rect& r) const {
    // A turn can make any corner the extreme one, so all four are mapped: (0, 0, 2, 1) turned by
    // 90 degrees becomes (0, -2, 1, 2).
    const Vec2 corners[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                             apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const Vec2& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return {left, bottom, right - left, top - bottom};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    AffineTransform t;
    t.a = a * o.a + c * o.b;
    t.b = b * o.a + d * o.b;
    t.c = a * o.c + c * o.d;
    t.d = b * o.c + d * o.d;
    // The other offset passes through this linear part first: scaling by 2 concat translation by 3
    // moves by 6, the reverse order by 3.
    t.tx = a * o.tx + c * o.ty + tx;
    t.ty = b * o.tx + d * o.ty + ty;
    return t;
}

AffineTransform AffineTransform::inverted() const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (det == 0.0) {
        // A collapsed transform (scale 0) has no inverse; identity keeps callers away from NaN.
        return identity();
    }
    const double inv = 1.0 / det;
    AffineTransform t;
    t.a = static_cast<float>(d * inv);
    t.b = static_cast<float>(-b * inv);
    t.c = static_cast<float>(-c * inv);
    t.d = static_cast<float>(a * inv);
    // Undoes the offset in the inverted axes: scale 2 with tx 6 has det 4 and gives -12 * 0.25 =
    // -3.
    t.tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * inv);
    t.ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * inv);
    return t;
}

}  // namespace engine
