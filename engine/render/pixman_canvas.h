// PixmanCanvas: the compositor's Canvas over a premultiplied RGBA8 image. Maps each textured quad
// onto a pixman composite: a plain copy for 1:1 placements, a cached resampled copy for pictures
// that keep their scale, a transformed bilinear composite for the rest.
#pragma once

#include <pixman.h>

#include <optional>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/color_mask.h"
#include "engine/render/image.h"
#include "engine/render/pixel_box.h"
#include "engine/render/resample_cache.h"

namespace engine {

/// One quad's pixman work decided ahead of drawing it: the operator, the source (a kept resampled
/// copy or a view sampling the texture, both ready to be read by several threads at once, or for
/// a tinted picture with no copy the copy to render for this draw alone), and the target pixels it
/// lands on. Deciding reads and updates the texture's resample cache and may make the copy, so it
/// happens on one thread, in drawing order; drawing a prepared quad touches only the target's
/// pixels inside the drawing canvas's clip and that canvas's own scratch picture.
class PreparedDraw {
public:
    PreparedDraw() = default;
    ~PreparedDraw();
    PreparedDraw(PreparedDraw&& other) noexcept;
    PreparedDraw& operator=(PreparedDraw&& other) noexcept;
    PreparedDraw(const PreparedDraw&) = delete;
    PreparedDraw& operator=(const PreparedDraw&) = delete;

    /// The target pixels the draw may change (within the target).
    const PixelBox& box() const { return box_; }

private:
    friend class PixmanCanvas;
    pixman_op_t op_ = PIXMAN_OP_OVER;
    uint8_t opacity_ = 255;
    pixman_image_t* source_ = nullptr;  // one reference held; null: render `key_` or draw nothing
    const Texture* tinted_ = nullptr;   // the picture `key_` is rendered from into the scratch
    VariantKey key_;
    int srcX_ = 0, srcY_ = 0;
    PixelBox box_;
    /// Replaces every target pixel (opaque, full opacity, the whole target): a clear before it is not needed.
    bool replacesClear_ = false;
};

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

    /// Decides how `quad` is drawn into a `width` x `height` target (see PreparedDraw); empty when
    /// it draws nothing.
    static std::optional<PreparedDraw> prepare(const TextureQuad& quad, int width, int height);
    /// Draws a quad prepared for a target of this canvas's size, as drawTexture would have drawn
    /// it. Only for a canvas with every channel writable.
    void drawPrepared(const PreparedDraw& draw);

    /// True when drawing `quad` into a `width` x `height` target sets every pixel to the quad's own
    /// pixels whatever was there before (an opaque picture covering the whole target: a screen's
    /// background), so what the target held before cannot show through.
    static bool replacesEveryPixel(const TextureQuad& quad, int width, int height);

    /// The box of every pixel the draws and the clear so far may have changed (empty: none).
    PixelBox touched() const { return touched_; }

private:
    void addTouched(const PixelBox& box);
    /// Draws with every channel writable; returns the box of pixels it may have changed.
    PixelBox composite(const PreparedDraw& draw, pixman_image_t* dst, bool mayReplaceClear);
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
