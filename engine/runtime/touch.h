// Touch and TouchListener: a finger's state as the platform reports it, and the all-at-once
// listener that layers register to receive every touch that no menu claimed.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

/// A touch point. Locations are in view space: origin top-left, y down, window units.
class Touch {
public:
    Touch() = default;
    Touch(int id, Vec2 viewLocation) : id_(id), location_(viewLocation) {}
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return location_; }
    /// The location in GL space (origin bottom-left, y up).
    Vec2 getLocation() const;

private:
    int id_ = 0;
    Vec2 location_;
};

/// Receives the touches of each event that no menu claimed, as one list.
class TouchListener {
public:
    using Handler = std::function<void(const std::vector<Touch>& touches)>;
    Handler onTouchesBegan;
    Handler onTouchesMoved;
    Handler onTouchesEnded;
    Handler onTouchesCancelled;
};

}  // namespace engine
