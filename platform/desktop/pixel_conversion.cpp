// Pixel conversion for the window: libyuv's row shuffles run at the speed of a copy, SDL's
// general converter at about half of it (a large share of a moving frame at 1536 x 2048).
#include "platform/desktop/pixel_conversion.h"

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>

namespace platform {

bool convertRgbaPixels(int width, int height, const uint8_t* from, int fromPitch, Uint32 format, uint8_t* to,
                       int toPitch) {
    if (width <= 0 || height <= 0) return true;
    switch (format) {
        // libyuv names formats by the little-endian word, so our R, G, B, A bytes are its "ABGR"
        // and SDL's ARGB8888 / RGB888 words (bytes B, G, R, A or X) its "ARGB". The frame is
        // opaque, so an X byte given 255 is what SDL writes too.
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_RGB888:
            if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
                return libyuv::ABGRToARGB(from, fromPitch, to, toPitch, width, height) == 0;
            break;
        case SDL_PIXELFORMAT_RGBA32:
            return libyuv::ARGBCopy(from, fromPitch, to, toPitch, width, height) == 0;
        default:
            break;
    }
    return SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, from, fromPitch, format, to, toPitch) == 0;
}

}  // namespace platform
