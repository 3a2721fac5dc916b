// Scaling by parts with pixman. The box is drawn into a picture of its own size with the source
// offset by the box's corner, so pixman samples every pixel at the very place (the same fixed
// point coordinate) that it samples it in a whole scale.
#include "engine/render/image_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/render/resample_cache.h"

namespace engine {

namespace {

PixelBox clippedTo(PixelBox box, int width, int height) {
    return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width), std::min(box.bottom, height)};
}

/// Scales `box` (already clipped) into `to`.
void scaleClippedBox(const Image& source, int width, int height, PixelBox box, uint8_t* to, int pitch) {
    const int w = std::max(box.right - box.left, 0), h = std::max(box.bottom - box.top, 0);
    if (w == 0 || h == 0 || source.empty() || pitch % 4 != 0) return;
    pixman_image_t* src = createPixmanView(source, 0, 0, source.width, source.height);
    pixman_image_t* dst = pixman_image_create_bits(kPixmanFormat, w, h, reinterpret_cast<uint32_t*>(to), pitch);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(source.width) / width),
                                pixman_double_to_fixed(static_cast<double>(source.height) / height));
    pixman_image_set_transform(src, &scale);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, box.left, box.top, 0, 0, 0, 0, w, h);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

}  // namespace

void scaleBox(const Image& source, int width, int height, PixelBox box, Image& out) {
    box = clippedTo(box, width, height);
    const int w = std::max(box.right - box.left, 0), h = std::max(box.bottom - box.top, 0);
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    scaleClippedBox(source, width, height, box, out.pixels.data(), w * 4);
}

void scaleBoxInto(const Image& source, int width, int height, PixelBox box, uint8_t* to, int pitch) {
    scaleClippedBox(source, width, height, clippedTo(box, width, height), to, pitch);
}

PixelBox scaledDamage(const Image& source, int width, int height, PixelBox changed) {
    if (changed.empty() || source.empty() || width <= 0 || height <= 0) return {};
    // Scaled pixel d samples the source around (d + 0.5) * f - 0.5 and blends the two pixels on
    // either side: it reads source pixels [floor(u - 0.5), floor(u - 0.5) + 1]. One more pixel on
    // each side covers pixman's fixed point rounding.
    auto span = [](int first, int last, double f, int size, int* from, int* to) {
        *from = std::max(static_cast<int>(std::floor((first - 0.5) / f - 0.5)) - 1, 0);
        *to = std::min(static_cast<int>(std::ceil((last + 0.5) / f - 0.5)) + 1, size);
    };
    PixelBox box;
    span(changed.left, changed.right, static_cast<double>(source.width) / width, width, &box.left, &box.right);
    span(changed.top, changed.bottom, static_cast<double>(source.height) / height, height, &box.top, &box.bottom);
    if (box.empty()) return {};
    return box;
}

}  // namespace engine
