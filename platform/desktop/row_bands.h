// Row bands: a box of pixels to copy, convert or scale into the window, split into bands of rows
// that the engine's worker pool runs at once (the threads the compose used are idle by then). A
// small box is not worth waking the helpers for and runs on the caller in one band.
#pragma once

#include <functional>

namespace platform {

/// Boxes of fewer pixels than this go in one band on the caller; larger ones get a band per this
/// many pixels, at most one per thread of the pool.
inline constexpr long long kPixelsPerBand = 128 * 1024;

/// How many bands a box of `width` x `height` pixels is split into on a pool of `threads`.
int bandCount(int width, int height, int threads);

/// Calls `band(top, bottom)` for rows [0, height) cut into bandCount() consecutive bands, on the
/// shared worker pool; returns when all have run. Bands must write only their own rows.
void inRowBands(int width, int height, const std::function<void(int top, int bottom)>& band);

}  // namespace platform
