// Pixel conversion for the window: a copy when the window holds the frame's own bytes, else
// libyuv's row shuffles (at the speed of a copy) or SDL's general converter (about half of it, a
// large share of a moving frame at 1536 x 2048).
#include "platform/desktop/pixel_conversion.h"

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>

namespace platform {

namespace {

// libyuv names formats by the little-endian word, so R, G, B, A bytes are its "ABGR" and SDL's
// ARGB8888 / RGB888 words (bytes B, G, R, A or X) its "ARGB". The frame is opaque, so an X byte
// given 255 is what SDL writes too.
bool isBgraWords(Uint32 format) {
    return SDL_BYTEORDER == SDL_LIL_ENDIAN && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888);
}

bool isRgbaWords(Uint32 format) {
    return SDL_BYTEORDER == SDL_LIL_ENDIAN && (format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGR888);
}

}  // namespace

Uint32 sdlFormatOf(engine::PixelOrder order) {
    return order == engine::PixelOrder::Rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_BGRA32;
}

engine::PixelOrder pixelOrderFor(Uint32 format) {
    return isBgraWords(format) ? engine::PixelOrder::Bgra : engine::PixelOrder::Rgba;
}

bool holdsOrderAsIs(Uint32 format, engine::PixelOrder order) {
    return order == engine::PixelOrder::Rgba ? isRgbaWords(format) : isBgraWords(format);
}

bool convertFramePixels(int width, int height, engine::PixelOrder order, const uint8_t* from, int fromPitch,
                        Uint32 format, uint8_t* to, int toPitch) {
    if (width <= 0 || height <= 0) return true;
    if (holdsOrderAsIs(format, order)) return libyuv::ARGBCopy(from, fromPitch, to, toPitch, width, height) == 0;
    const engine::PixelOrder other =
        order == engine::PixelOrder::Rgba ? engine::PixelOrder::Bgra : engine::PixelOrder::Rgba;
    // Red and blue the other way round: one swap (libyuv's ABGRToARGB is its own inverse).
    if (holdsOrderAsIs(format, other)) return libyuv::ABGRToARGB(from, fromPitch, to, toPitch, width, height) == 0;
    return SDL_ConvertPixels(width, height, sdlFormatOf(order), from, fromPitch, format, to, toPitch) == 0;
}

}  // namespace platform
