// The small geometry the spa's tools work with: window-space rectangles (left, bottom, width,
// height) and the position test by single-precision epsilon that the tools use to tell whether
// one stands exactly where it was picked up.
#pragma once

#include <cfloat>
#include <cmath>

#include "engine/base/geometry.h"

namespace game::spa {

/// Equal when each coordinate differs by less than FLT_EPSILON.
inline bool samePosition(engine::Vec2 a, engine::Vec2 b) {
    return std::fabs(a.x - b.x) < FLT_EPSILON && std::fabs(a.y - b.y) < FLT_EPSILON;
}

/// The square of side `side` centred on `centre`.
inline engine::Rect squareAround(engine::Vec2 centre, float side) {
    return {centre.x - side / 2.0f, centre.y - side / 2.0f, side, side};
}

}  // namespace game::spa
