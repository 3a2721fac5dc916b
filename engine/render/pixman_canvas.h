// PixmanCanvas: the compositor's Canvas over a premultiplied RGBA8 image. Maps each textured quad
// onto a pixman composite: a plain copy for 1:1 placements, a cached resampled copy for pictures
// that keep their scale, a transformed bilinear composite for the rest.
#pragma once

#include <pixman.h>

#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/color_mask.h"
#include "engine/render/image.h"
#include "engine/render/pixel_box.h"

namespace engine {

class PixmanCanvas : public Canvas {
public:
    /// Draws into `target` (which must outlive the canvas). Canvas space is window units with the
    /// origin at the image's bottom-left corner. `mask` limits the channels drawing may change.
    PixmanCanvas(Image& target, ColorMask mask = {});
    ~PixmanCanvas() override;
    PixmanCanvas(const PixmanCanvas&) = delete;
    PixmanCanvas& operator=(const PixmanCanvas&) = delete;

    /// Fill with opaque black before the first draw. Skipped when the first draw covers the whole
    /// image with opaque pixels anyway.
    void clearBeforeFirstDraw() { pendingClear_ = true; }
    /// Performs a pending clear now (call once drawing is done).
    void finish();
    /// Limits every later draw (and clear) to `region` of the target's pixels (top-left origin);
    /// pixels outside it stay exactly as they are. The region is copied.
    void setClip(const pixman_region32_t* region);

    void drawTexture(const TextureQuad& quad) override;

    /// True when drawing `quad` into a `width` x `height` target sets every pixel to the quad's own
    /// pixels whatever was there before (an opaque picture covering the whole target: a screen's
    /// background), so what the target held before cannot show through.
    static bool replacesEveryPixel(const TextureQuad& quad, int width, int height);

    /// The box of every pixel the draws and the clear so far may have changed (empty: none).
    PixelBox touched() const { return touched_; }

private:
    void addTouched(const PixelBox& box);
    /// Draws with every channel writable; returns the box of pixels it may have changed.
    PixelBox composite(const TextureQuad& quad, pixman_image_t* dst, bool mayReplaceClear);
    void drawMasked(const TextureQuad& quad);
    void doPendingClear();

    Image& target_;
    ColorMask mask_;
    pixman_image_t* dst_ = nullptr;
    bool pendingClear_ = false;
    PixelBox touched_;
    /// Pixels of the one-draw tinted copies (a picture tinted and resampled for this draw alone),
    /// kept between draws.
    std::vector<uint32_t> scratch_;
};

}  // namespace engine
