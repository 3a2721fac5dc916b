// PixmanCanvas: every quad becomes one or two pixman composites. The transform from texture
// pixels to target pixels is built in double precision, then either recognised as an axis-aligned
// placement (copy, or cached resampled copy) or handed to pixman as a bilinear transform.
#include "engine/render/pixman_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/render/resample_cache.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

/// x' = a*x + c*y + tx, y' = b*x + d*y + ty, in double precision.
struct Mat {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

/// m after n: applying the result equals applying n, then m.
Mat after(const Mat& m, const Mat& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b, m.a * n.c + m.c * n.d, m.b * n.c + m.d * n.d,
            m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}

/// The Porter-Duff operator of a blend function for premultiplied pictures; empty when the
/// function leaves the destination as it is.
std::optional<pixman_op_t> operatorFor(BlendFunc f) {
    using F = BlendFactor;
    bool srcOne = f.src == F::One || f.src == F::SrcAlpha;  // pictures are premultiplied
    if (srcOne && f.dst == F::OneMinusSrcAlpha) return PIXMAN_OP_OVER;
    if (srcOne && f.dst == F::One) return PIXMAN_OP_ADD;
    if (srcOne && f.dst == F::Zero) return PIXMAN_OP_SRC;
    if (f.src == F::Zero && f.dst == F::OneMinusSrcAlpha) return PIXMAN_OP_OUT_REVERSE;
    if (f.src == F::Zero && f.dst == F::SrcAlpha) return PIXMAN_OP_IN_REVERSE;
    if (f.src == F::Zero && f.dst == F::Zero) return PIXMAN_OP_CLEAR;
    if (f.src == F::Zero && f.dst == F::One) return std::nullopt;
    return PIXMAN_OP_OVER;
}

/// Operators whose result depends only on the source's alpha.
bool ignoresSourceColour(pixman_op_t op) {
    return op == PIXMAN_OP_OUT_REVERSE || op == PIXMAN_OP_IN_REVERSE || op == PIXMAN_OP_CLEAR;
}

/// Largest distance from the target's corner, in pixels, that a drawn picture may reach.
constexpr double kMaxCoordinate = 32767;

/// A constant alpha mask, or null when fully opaque.
pixman_image_t* opacityMask(uint8_t opacity) {
    if (opacity == 255) return nullptr;
    pixman_color_t c = pixmanColor(0, 0, 0, static_cast<uint16_t>(opacity * 257));
    return pixman_image_create_solid_fill(&c);
}

/// Where a quad's picture lands: the whole texture pixels of its source rect (ix0, iy0, iw, ih) and
/// the map `f` from those pixels to target pixels (y down).
struct Placement {
    Mat f;
    int ix0 = 0, iy0 = 0, iw = 0, ih = 0;
};

/// The placement of `quad` on a target `dstHeight` pixels high; empty when it draws nothing.
std::optional<Placement> placementOf(const TextureQuad& quad, int dstHeight) {
    const Texture* tex = quad.texture;
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return std::nullopt;
    const double sx = quad.source.origin.x, sy = quad.source.origin.y;
    const double sw = quad.source.size.width, sh = quad.source.size.height;
    if (sw <= 0 || sh <= 0 || quad.dest.width <= 0 || quad.dest.height <= 0) return std::nullopt;
    // The part of the source rect that lies on the texture, in whole pixels.
    const int ix0 = std::clamp(static_cast<int>(std::lround(sx)), 0, tex->width());
    const int iy0 = std::clamp(static_cast<int>(std::lround(sy)), 0, tex->height());
    const int ix1 = std::clamp(static_cast<int>(std::lround(sx + sw)), 0, tex->width());
    const int iy1 = std::clamp(static_cast<int>(std::lround(sy + sh)), 0, tex->height());
    const int iw = ix1 - ix0, ih = iy1 - iy0;
    if (iw <= 0 || ih <= 0) return std::nullopt;

    // Sub-image pixels -> content space (y up, optionally mirrored) -> canvas -> target pixels (y down).
    const double kx = quad.dest.width / sw, ky = quad.dest.height / sh;
    Mat toContent{quad.flipX ? -kx : kx, 0, 0, -ky, quad.flipX ? quad.dest.width - kx * (ix0 - sx) : kx * (ix0 - sx),
                  quad.dest.height - ky * (iy0 - sy)};
    const AffineTransform& t = quad.toCanvas;
    Mat toCanvas{t.a, t.b, t.c, t.d, t.tx, t.ty};
    Mat toPixels{1, 0, 0, -1, 0, static_cast<double>(dstHeight)};
    Mat f = after(toPixels, after(toCanvas, toContent));
    const double det = f.a * f.d - f.b * f.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return std::nullopt;
    // pixman samples in 16.16 fixed point, and the boxes below are whole-pixel ints: a picture
    // reaching beyond that range is left out rather than drawn wrong. A full-screen picture at
    // 1536 x 2048 may still be magnified about 15 times.
    for (double cx : {0.0, static_cast<double>(iw)})
        for (double cy : {0.0, static_cast<double>(ih)})
            if (!(std::fabs(f.a * cx + f.c * cy + f.tx) <= kMaxCoordinate &&
                  std::fabs(f.b * cx + f.d * cy + f.ty) <= kMaxCoordinate))
                return std::nullopt;
    return Placement{f, ix0, iy0, iw, ih};
}

PixelBox clipTo(PixelBox b, const Image& img) {
    return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, img.width), std::min(b.bottom, img.height)};
}

void compositeBox(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, pixman_image_t* dst, int srcX, int srcY,
                  const PixelBox& box) {
    pixman_image_composite32(op, src, mask, dst, srcX, srcY, 0, 0, box.left, box.top, box.right - box.left,
                             box.bottom - box.top);
}

/// Composites `src` (its tint, if any, already in its pixels) with the quad's opacity: one
/// composite per draw, as a picture without a tint costs.
void compositeWithOpacity(pixman_op_t op, pixman_image_t* src, uint8_t opacity, pixman_image_t* dst, int srcX,
                          int srcY, const PixelBox& box) {
    pixman_image_t* mask = opacityMask(opacity);
    compositeBox(op, src, mask, dst, srcX, srcY, box);
    if (mask) pixman_image_unref(mask);
}

}  // namespace

PixmanCanvas::PixmanCanvas(Image& target, ColorMask mask) : target_(target), mask_(mask) {
    if (!target.empty())
        dst_ = pixman_image_create_bits(kPixmanFormat, target.width, target.height,
                                        reinterpret_cast<uint32_t*>(target.pixels.data()), target.width * 4);
}

PixmanCanvas::~PixmanCanvas() {
    if (dst_) pixman_image_unref(dst_);
}

void PixmanCanvas::doPendingClear() {
    if (!pendingClear_) return;
    pendingClear_ = false;
    if (!dst_) return;
    pixman_color_t black = pixmanColor(0, 0, 0, 0xffff);
    pixman_rectangle16_t all{0, 0, static_cast<uint16_t>(target_.width), static_cast<uint16_t>(target_.height)};
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst_, &black, 1, &all);
    addTouched({0, 0, target_.width, target_.height});
}

void PixmanCanvas::addTouched(const PixelBox& box) {
    if (box.empty()) return;
    if (touched_.empty()) {
        touched_ = box;
        return;
    }
    touched_ = {std::min(touched_.left, box.left), std::min(touched_.top, box.top), std::max(touched_.right, box.right),
                std::max(touched_.bottom, box.bottom)};
}

void PixmanCanvas::finish() { doPendingClear(); }

void PixmanCanvas::setClip(const pixman_region32_t* region) {
    if (dst_) pixman_image_set_clip_region32(dst_, const_cast<pixman_region32_t*>(region));
}

void PixmanCanvas::drawTexture(const TextureQuad& quad) {
    if (!dst_) return;
    if (mask_ == ColorMask{}) {
        if (std::optional<PreparedDraw> draw = prepare(quad, target_.width, target_.height))
            addTouched(composite(*draw, dst_, true));
    } else {
        doPendingClear();
        drawMasked(quad);
    }
}

bool PixmanCanvas::replacesEveryPixel(const TextureQuad& quad, int width, int height) {
    if (!quad.texture || quad.opacity != 255 || width <= 0 || height <= 0) return false;
    const std::optional<pixman_op_t> op = operatorFor(quad.blend);
    if (op != PIXMAN_OP_SRC && !(op == PIXMAN_OP_OVER && ResampleCache::of(*quad.texture).isOpaque())) return false;
    const std::optional<Placement> placed = placementOf(quad, height);
    if (!placed) return false;
    const Mat& f = placed->f;
    // The same whole-pixel rect the axis-aligned draw below lands on.
    const double eps = 1e-6 * (std::fabs(f.a) + std::fabs(f.d));
    if (std::fabs(f.b) > eps || std::fabs(f.c) > eps) return false;
    const int vw = static_cast<int>(std::lround(std::fabs(f.a) * placed->iw));
    const int vh = static_cast<int>(std::lround(std::fabs(f.d) * placed->ih));
    const double left = std::min(f.tx, f.tx + f.a * placed->iw), top = std::min(f.ty, f.ty + f.d * placed->ih);
    const int L = static_cast<int>(std::floor(left + 0.5)), T = static_cast<int>(std::floor(top + 0.5));
    return L <= 0 && T <= 0 && L + vw >= width && T + vh >= height;
}

PreparedDraw::~PreparedDraw() {
    if (source_) pixman_image_unref(source_);
}

PreparedDraw::PreparedDraw(PreparedDraw&& other) noexcept { *this = std::move(other); }

PreparedDraw& PreparedDraw::operator=(PreparedDraw&& other) noexcept {
    if (this == &other) return *this;
    if (source_) pixman_image_unref(source_);
    op_ = other.op_;
    opacity_ = other.opacity_;
    source_ = other.source_;
    other.source_ = nullptr;
    tinted_ = other.tinted_;
    key_ = other.key_;
    srcX_ = other.srcX_;
    srcY_ = other.srcY_;
    box_ = other.box_;
    replacesClear_ = other.replacesClear_;
    return *this;
}

std::optional<PreparedDraw> PixmanCanvas::prepare(const TextureQuad& quad, int width, int height) {
    const Texture* tex = quad.texture;
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || width <= 0 || height <= 0) return std::nullopt;
    std::optional<pixman_op_t> chosen = operatorFor(quad.blend);
    if (!chosen) return std::nullopt;
    pixman_op_t op = *chosen;
    if (quad.opacity == 0 && op != PIXMAN_OP_SRC && op != PIXMAN_OP_CLEAR) return std::nullopt;

    const std::optional<Placement> placement = placementOf(quad, height);
    if (!placement) return std::nullopt;
    Mat f = placement->f;
    const int ix0 = placement->ix0, iy0 = placement->iy0, iw = placement->iw, ih = placement->ih;

    Image dstShape;  // only the size is used for clipping
    dstShape.width = width;
    dstShape.height = height;

    const bool tintMatters = quad.color != kWhite && !ignoresSourceColour(op);
    const Color3B tint = tintMatters ? quad.color : kWhite;
    ResampleCache& cache = ResampleCache::of(*tex);
    const double eps = 1e-6 * (std::fabs(f.a) + std::fabs(f.d));
    const bool axisAligned = std::fabs(f.b) <= eps && std::fabs(f.c) <= eps;

    PreparedDraw draw;
    draw.opacity_ = quad.opacity;
    if (!axisAligned) {
        // Rotated or skewed. The translation is snapped to whole pixels so that the picture looks
        // the same whether it is drawn directly (first request) or from a copy rendered for its
        // linear part (a picture that stands still at one rotation and scale).
        f.tx = std::floor(f.tx + 0.5);
        f.ty = std::floor(f.ty + 0.5);
        double xs[4], ys[4];
        const double cx[4] = {0, static_cast<double>(iw), 0, static_cast<double>(iw)};
        const double cy[4] = {0, 0, static_cast<double>(ih), static_cast<double>(ih)};
        for (int i = 0; i < 4; ++i) {
            xs[i] = f.a * cx[i] + f.c * cy[i];
            ys[i] = f.b * cx[i] + f.d * cy[i];
        }
        // The copy's box relative to the snapped origin, in whole pixels.
        const int ox = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
        const int oy = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
        const int vw = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) - ox;
        const int vh = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) - oy;
        const int L = static_cast<int>(f.tx) + ox, T = static_cast<int>(f.ty) + oy;
        const PixelBox box = clipTo(PixelBox{L, T, L + vw, T + vh}, dstShape);
        if (box.empty() || vw <= 0 || vh <= 0) return std::nullopt;
        draw.op_ = op;
        draw.box_ = box;
        draw.srcX_ = box.left - L;
        draw.srcY_ = box.top - T;
        const VariantKey key{ix0, iy0, iw, ih, vw, vh, 1, 1, false, false, tint, true,
                             {f.a, f.b, f.c, f.d, static_cast<double>(-ox), static_cast<double>(-oy)}};
        if (pixman_image_t* copy = cache.variant(key, ResampleCache::budgetFor(width, height))) {
            draw.source_ = pixman_image_ref(copy);
        } else if (key.tint != kWhite) {
            // The tint is multiplied in as the copy would be made, into the drawing canvas's
            // scratch picture: a picture's pixels never depend on whether its copy exists yet (a
            // frame that redraws only part of it relies on that), and a particle, whose colour and
            // size change every frame, costs one resample and one composite, no allocation.
            draw.tinted_ = tex;
            draw.key_ = key;
        } else {
            // First request: sample directly, exactly as the copy would be made.
            pixman_image_t* src = createPixmanView(tex->image(), ix0, iy0, iw, ih);
            if (setSampling(src, key))
                draw.source_ = src;
            else
                pixman_image_unref(src);
        }
    } else {
        // Axis-aligned: the picture lands on a whole-pixel rect of a position-independent size,
        // so the same resampled copy serves every frame the picture keeps its scale.
        const int vw = static_cast<int>(std::lround(std::fabs(f.a) * iw));
        const int vh = static_cast<int>(std::lround(std::fabs(f.d) * ih));
        if (vw <= 0 || vh <= 0) return std::nullopt;
        const double left = std::min(f.tx, f.tx + f.a * iw), top = std::min(f.ty, f.ty + f.d * ih);
        const int L = static_cast<int>(std::floor(left + 0.5)), T = static_cast<int>(std::floor(top + 0.5));
        const PixelBox placed{L, T, L + vw, T + vh};
        const PixelBox box = clipTo(placed, dstShape);
        if (box.empty()) return std::nullopt;
        const VariantKey key{ix0, iy0, iw, ih, vw, vh, std::fabs(f.a), std::fabs(f.d), f.a < 0, f.d < 0, tint, false, {}};
        const bool plain = vw == iw && vh == ih && !key.mirrorX && !key.mirrorY && key.tint == kWhite;

        if (plain) {
            draw.source_ = createPixmanView(tex->image(), ix0, iy0, iw, ih);
        } else if (pixman_image_t* copy = cache.variant(key, ResampleCache::budgetFor(width, height))) {
            draw.source_ = pixman_image_ref(copy);
        } else if (key.tint != kWhite) {
            // Tinted as the copy would be, into the scratch picture (see the transformed case).
            draw.tinted_ = tex;
            draw.key_ = key;
        } else {
            // First request at this scale: sample directly, exactly as the copy would be made.
            draw.source_ = createPixmanView(tex->image(), ix0, iy0, iw, ih);
            setSampling(draw.source_, key);  // never singular: a scale and a mirror
        }
        // Over with opaque pixels at full opacity is a copy; the padded resampling keeps them opaque.
        if (op == PIXMAN_OP_OVER && quad.opacity == 255 && cache.isOpaque()) op = PIXMAN_OP_SRC;
        draw.op_ = op;
        draw.box_ = box;
        draw.srcX_ = box.left - L;
        draw.srcY_ = box.top - T;
        draw.replacesClear_ = op == PIXMAN_OP_SRC && quad.opacity == 255 && box.left == 0 && box.top == 0 &&
                              box.right == width && box.bottom == height;
    }
    // pixman works out an image's properties at its first composite and writes them into it:
    // done here, on the one preparing thread, the drawing threads only read them.
    if (draw.source_) pixman_image_composite32(PIXMAN_OP_DST, draw.source_, nullptr, draw.source_, 0, 0, 0, 0, 0, 0, 0, 0);
    return draw;
}

PixelBox PixmanCanvas::composite(const PreparedDraw& draw, pixman_image_t* dst, bool mayReplaceClear) {
    if (mayReplaceClear && pendingClear_) {
        if (draw.replacesClear_)
            pendingClear_ = false;
        else
            doPendingClear();
    }
    if (draw.source_) {
        compositeWithOpacity(draw.op_, draw.source_, draw.opacity_, dst, draw.srcX_, draw.srcY_, draw.box_);
    } else if (draw.tinted_) {
        pixman_image_t* scratch = ResampleCache::renderVariantInto(*draw.tinted_, draw.key_, scratch_);
        compositeWithOpacity(draw.op_, scratch, draw.opacity_, dst, draw.srcX_, draw.srcY_, draw.box_);
        pixman_image_unref(scratch);
    }
    return draw.box_;
}

void PixmanCanvas::drawPrepared(const PreparedDraw& draw) {
    if (dst_) addTouched(composite(draw, dst_, true));
}

void PixmanCanvas::drawMasked(const TextureQuad& quad) {
    if (!mask_.r && !mask_.g && !mask_.b && !mask_.a) return;
    std::optional<pixman_op_t> op = operatorFor(quad.blend);
    if (!op) return;
    if (*op == PIXMAN_OP_OUT_REVERSE || *op == PIXMAN_OP_IN_REVERSE) {
        // These only scale the destination by a factor of the source's alpha: the straight colour
        // stays as it is, so with alpha writable the result is the plain composite (the eraser),
        // and with alpha masked nothing changes.
        if (!mask_.a) return;
        if (std::optional<PreparedDraw> draw = prepare(quad, target_.width, target_.height))
            addTouched(composite(*draw, dst_, false));
        return;
    }
    // General case: composite into a scratch copy, then take the writable channels from it and the
    // others from the old pixel. Channels are compared as straight colour, so a pixel keeps a
    // valid premultiplied value whatever the mask.
    const std::optional<PreparedDraw> draw = prepare(quad, target_.width, target_.height);
    if (!draw) return;
    Image scratch = target_;
    pixman_image_t* scratchImg = pixman_image_create_bits(kPixmanFormat, scratch.width, scratch.height,
                                                          reinterpret_cast<uint32_t*>(scratch.pixels.data()),
                                                          scratch.width * 4);
    PixelBox box = composite(*draw, scratchImg, false);
    pixman_image_unref(scratchImg);
    addTouched(box);
    const std::array<bool, 3> writable = writableColorBytes(mask_);
    for (int y = box.top; y < box.bottom; ++y) {
        uint8_t* d = target_.row(y) + box.left * 4;
        const uint8_t* s = scratch.row(y) + box.left * 4;
        for (int x = box.left; x < box.right; ++x, d += 4, s += 4) {
            const int alpha = mask_.a ? s[3] : d[3];
            for (int c = 0; c < 3; ++c) {
                const uint8_t* from = writable[c] ? s : d;
                int straight = from[3] ? (from[c] * 255 + from[3] / 2) / from[3] : 0;
                d[c] = static_cast<uint8_t>(std::min(alpha, (straight * alpha + 127) / 255));
            }
            d[3] = static_cast<uint8_t>(alpha);
        }
    }
}

}  // namespace engine
