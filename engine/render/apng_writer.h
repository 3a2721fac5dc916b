// Animated PNG (APNG) assembly: a canvas whose frames are regions drawn one over the other, each
// shown for its delay. The frames' scanlines come compressed already (compressPngScanlines), so
// assembling is only chunk writing: signature, IHDR, acTL, then per frame fcTL with IDAT (the
// first frame, which is also the still picture a plain PNG reader shows) or fdAT, then IEND.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

/// One frame: a region of the canvas, what it holds, how long it shows.
struct ApngFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// Milliseconds the frame shows before the next one.
    uint32_t delayMs = 0;
    /// The region's scanlines as compressPngScanlines wrote them (one zlib stream).
    std::vector<uint8_t> data;
};

/// The APNG of a `width` x `height` canvas. Each frame replaces its region (blend source) and
/// stays as it is under the next (dispose none); `plays` 0 loops forever. Empty when there is no
/// frame, the first does not cover the whole canvas, or a region leaves the canvas.
std::optional<std::vector<uint8_t>> assembleApng(int width, int height, const std::vector<ApngFrame>& frames,
                                                 uint32_t plays = 0);

}  // namespace engine
