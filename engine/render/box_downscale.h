// Scaling a frame down by a whole factor: each output pixel the rounded mean of a factor x factor
// block (premultiplied, so means of colour and alpha stay consistent). Cheap enough to run on a
// composed frame between two frames: one read of the frame, integer adds only.
#pragma once

#include "engine/render/image.h"

namespace engine {

/// `out` becomes `in` scaled down by `factor` (1 to 16): (W / factor) x (H / factor) pixels, the
/// rightmost and bottom pixels that make no whole block left out. `out`'s pixels are reused when
/// large enough.
void downscaleByBlocks(const Image& in, int factor, Image& out);

}  // namespace engine
