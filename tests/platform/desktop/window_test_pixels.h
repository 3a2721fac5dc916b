// Pictures for the window tests: random frames and boxes, the first pixel where two pictures
// differ, and what a window must show for a frame (the frame or its scale between black bars).
#pragma once

#include <cstring>
#include <random>
#include <string>

#include "engine/render/image.h"
#include "engine/render/image_scaler.h"
#include "engine/render/pixel_box.h"
#include "platform/desktop/frame_placement.h"

namespace windowtest {

using platform::WindowSize;

inline void paintRandom(engine::Image& frame, engine::PixelBox box, std::mt19937& random) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            uint8_t* p = frame.row(y) + x * 4;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random());
            p[3] = 255;
        }
    }
}

inline engine::PixelBox randomBox(WindowSize device, std::mt19937& random) {
    const int w = 1 + static_cast<int>(random() % (device.width / 4));
    const int h = 1 + static_cast<int>(random() % (device.height / 4));
    const int x = static_cast<int>(random() % (device.width - w + 1));
    const int y = static_cast<int>(random() % (device.height - h + 1));
    return {x, y, x + w, y + h};
}

/// The first pixel where two pictures differ, or "".
inline std::string firstDifference(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height)
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width * 4; ++x)
            if (a.row(y)[x] != b.row(y)[x]) return "at " + std::to_string(x / 4) + "," + std::to_string(y);
    return "";
}

/// What the window must show for `frame`: black, with the frame (or its whole scale, made in one
/// piece) at its placement; in the engine's pixel order, opaque.
inline engine::Image expectedWindow(const engine::Image& frame, WindowSize window) {
    const platform::FramePlacement at = platform::placeFrame(window, {frame.width, frame.height});
    engine::Image expected(window.width, window.height);
    for (std::size_t i = 3; i < expected.pixels.size(); i += 4) expected.pixels[i] = 255;
    engine::Image placed = frame;
    if (at.width != frame.width || at.height != frame.height)
        engine::scaleBox(frame, at.width, at.height, {0, 0, at.width, at.height}, placed);
    for (int y = 0; y < placed.height; ++y)
        std::memcpy(expected.row(at.y + y) + at.x * 4, placed.row(y), static_cast<std::size_t>(placed.width) * 4);
    return expected;
}

}  // namespace windowtest
