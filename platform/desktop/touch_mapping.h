// Where a finger on the desktop window lands in the game. SDL's renderer, once it has a logical
// size, rewrites finger events itself into fractions of the letterboxed viewport.
#pragma once

#include "engine/base/geometry.h"
#include "platform/desktop/window_fit.h"

namespace platform {

/// The device position of a finger event as SDL delivers it (x and y already fractions of the
/// game's viewport, 0..1, clamped at its edges).
engine::Vec2 fingerToDevice(float viewportX, float viewportY, WindowSize device);

}  // namespace platform
