// The game's screens as a player runs them, one table per run: for every screen the scene manager
// can show and two window sizes, the damage-tracked frame while things move (median, worst), the
// idle frame, the screen switch warm and cold, and the snapshot save, each beside a baseline from
// the same run: raw pixman composing the very same layers (from the same prerotated and rescaled
// copies the engine caches, so the ratio compares compositing with compositing) and, for the save,
// libpng's encoding. Each window size (768 x 1024, 1536 x 2048, 3072 x 4096) runs in a process of
// its own, whose peak RSS is printed, and ends with the fair table: every moving frame composed by
// raw pixman too with the engine's own draw list and damage as the clip, medians and p95 per side,
// their ratios beside the goal, the spread over repeated runs of the play and the whole frame
// (compose plus the desktop presenter's work); then each screen's first entries, the fixed cost of
// a frame (nothing changed, one small picture moved) and the spa's sprays of 134 to 4,000
// particles. Then the game itself plays the demo's whole play-through headless at each size, its
// coordinates scaled to the window, and its peak RSS is printed beside the budget.
// `screens_bench fixed` and `screens_bench sprays` print one of those tables alone at each size;
// `screens_bench entries` the entries decoded ahead with and without their copies made ahead.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "bench/model_scene.h"
#include "engine/base/atomic_file.h"
#include "engine/base/large_block_pool.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/worker_pool.h"
#include "engine/render/canvas.h"
#include "engine/render/recording_canvas.h"
#include "engine/render/compositor.h"
#include "engine/render/frame_composer.h"
#include "engine/render/png_deflate_encoder.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/render/variant_key.h"
#include "engine/runtime/application.h"
#include "engine/runtime/process_state.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/runtime/view.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_description.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "game/app/app_init.h"
#include "game/common/game_state.h"
#include "game/common/scene_manager.h"
#include "game/dressup/dressup.h"
#include "game/dressup/wardrobe.h"
#ifdef GLOW_BENCH_DESKTOP_PRESENTER
#include "platform/desktop/frame_presenter.h"
#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/overlay_message_box.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct ScreenCase {
    const char* name;
    void (*show)();
};

const ScreenCase kScreens[] = {
    {"title", game::SceneManager::OnMainMenu},   {"spa", game::SceneManager::goFaceSpa},
    {"make-up", game::SceneManager::goMakeover}, {"dress-up", game::SceneManager::goDressup},
    {"certificate", game::SceneManager::goCertificate},
};

pixman_image_t* wrap(engine::Image& img) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.width, img.height, reinterpret_cast<uint32_t*>(img.pixels.data()),
                                    img.width * 4);
}

pixman_op_t operatorFor(engine::BlendFunc f) {
    using F = engine::BlendFactor;
    if (f.src == F::Zero && f.dst == F::OneMinusSrcAlpha) return PIXMAN_OP_OUT_REVERSE;
    if (f.dst == F::One) return PIXMAN_OP_ADD;
    return PIXMAN_OP_OVER;
}

/// Raw pixman composing a recorded draw list: every quad brought once (outside the timing) to a
/// copy at screen scale, rotation and tint, as the engine's resampled copies are, then each frame
/// a clear and one composite per quad with its opacity. Copies are kept by everything but the
/// position, as the engine keeps them.
class RawPixman {
public:
    RawPixman(int width, int height) : frame_(width, height) {}
    ~RawPixman() {
        for (auto& [key, copy] : copies_) pixman_image_unref(copy.image);
    }

    /// Prepares the copies this list needs (untimed), then returns the time of one raw frame.
    double compose(const std::vector<engine::TextureQuad>& quads) {
        struct Step {
            pixman_image_t* image;
            pixman_op_t op;
            uint8_t opacity;
            int x, y, w, h;
        };
        std::vector<Step> steps;
        for (const engine::TextureQuad& q : quads) {
            Placed p = place(q);
            pixman_op_t op = operatorFor(q.blend);
            // Opaque pictures at full opacity are copied, not blended, as any compositor would.
            if (op == PIXMAN_OP_OVER && q.opacity == 255 && p.opaque) op = PIXMAN_OP_SRC;
            if (p.image) steps.push_back({p.image, op, q.opacity, p.x, p.y, p.w, p.h});
        }
        pixman_image_t* dst = wrap(frame_);
        std::map<uint8_t, pixman_image_t*> masks;
        for (const Step& s : steps)
            if (s.opacity != 255 && !masks.count(s.opacity)) {
                pixman_color_t c{0, 0, 0, static_cast<uint16_t>(s.opacity * 257)};
                masks[s.opacity] = pixman_image_create_solid_fill(&c);
            }
        pixman_color_t black{0, 0, 0, 0xffff};
        pixman_image_t* fill = pixman_image_create_solid_fill(&black);
        const bool firstCoversAll = !steps.empty() && steps[0].op == PIXMAN_OP_SRC && steps[0].x <= 0 && steps[0].y <= 0 &&
                                    steps[0].x + steps[0].w >= frame_.width && steps[0].y + steps[0].h >= frame_.height;
        const Clock::time_point start = Clock::now();
        if (!firstCoversAll)
            pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, 0, 0, frame_.width, frame_.height);
        for (const Step& s : steps)
            pixman_image_composite32(s.op, s.image, s.opacity == 255 ? nullptr : masks[s.opacity], dst, 0, 0, 0, 0, s.x,
                                     s.y, s.w, s.h);
        const double ms = msSince(start);
        pixman_image_unref(fill);
        for (auto& [o, m] : masks) pixman_image_unref(m);
        pixman_image_unref(dst);
        return ms;
    }

    /// One frame composed as the engine composed it: the same quads clipped to the same damage
    /// boxes, the damage cleared to black first unless the first quad covers the frame opaquely.
    /// Pictures prepared by `compose` (what the screen shows still) and transforms already shown in
    /// the last frame come from copies made outside the timing, as the engine's cached copies do;
    /// a transform of this frame alone is resampled inside the timing and drawn through a tint and
    /// opacity mask, as a compositor without copies would.
    double composeClipped(const std::vector<engine::TextureQuad>& quads, const std::vector<engine::PixelBox>& damage) {
        // A transform shown in the last frame too lasts: its copy is made outside the timing (the
        // engine keeps one from its second request on); copies no longer shown go.
        std::set<Key> now;
        for (const engine::TextureQuad& q : quads)
            if (std::optional<Key> key = keyOf(q)) {
                now.insert(*key);
                if (lastFrame_.count(*key)) place(q, true);
            }
        for (auto it = copies_.begin(); it != copies_.end();)
            if (!now.count(it->first) && !lastFrame_.count(it->first)) {
                pixman_image_unref(it->second.image);
                it = copies_.erase(it);
            } else {
                ++it;
            }
        lastFrame_ = std::move(now);
        pixman_image_t* dst = wrap(frame_);
        std::vector<pixman_box32_t> rects;
        for (const engine::PixelBox& b : damage) rects.push_back({b.left, b.top, b.right, b.bottom});
        pixman_color_t black{0, 0, 0, 0xffff};
        pixman_image_t* fill = pixman_image_create_solid_fill(&black);
        const Clock::time_point start = Clock::now();
        pixman_region32_t region;
        pixman_region32_init_rects(&region, rects.data(), static_cast<int>(rects.size()));
        pixman_image_set_clip_region32(dst, &region);
        std::map<uint8_t, pixman_image_t*> masks;
        bool first = true;
        for (const engine::TextureQuad& q : quads) {
            Placed p = place(q, false);
            if (!p.image) continue;
            pixman_op_t op = operatorFor(q.blend);
            if (op == PIXMAN_OP_OVER && q.opacity == 255 && p.opaque) op = PIXMAN_OP_SRC;
            if (first) {
                first = false;
                const bool coversAll = op == PIXMAN_OP_SRC && p.x <= 0 && p.y <= 0 && p.x + p.w >= frame_.width &&
                                       p.y + p.h >= frame_.height;
                if (!coversAll)
                    pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, 0, 0, frame_.width,
                                             frame_.height);
            }
            pixman_image_t*& mask = masks[q.opacity];
            if (q.opacity != 255 && !mask) {
                pixman_color_t c{0, 0, 0, static_cast<uint16_t>(q.opacity * 257)};
                mask = pixman_image_create_solid_fill(&c);
            }
            if (p.direct) {
                pixman_image_composite32(op, p.image, p.mask, dst, 0, 0, 0, 0, p.x, p.y, p.w, p.h);
                pixman_image_unref(p.image);
                if (p.mask) pixman_image_unref(p.mask);
                continue;
            }
            pixman_image_composite32(op, p.image, q.opacity == 255 ? nullptr : mask, dst, 0, 0, 0, 0, p.x, p.y, p.w, p.h);
        }
        const double ms = msSince(start);
        pixman_region32_fini(&region);
        pixman_image_unref(fill);
        for (auto& [o, m] : masks)
            if (m) pixman_image_unref(m);
        pixman_image_unref(dst);
        return ms;
    }

private:
    struct Placed {
        pixman_image_t* image = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        bool opaque = false;
        /// Drawn straight from the texture (a transform of this frame alone): the image is a
        /// picture of its box resampled for this draw alone, to unref after drawing, with `mask`
        /// (tint and opacity) or none.
        bool direct = false;
        pixman_image_t* mask = nullptr;
    };

    /// A picture sampled straight from its texture with the transform (a, b, c, d, tx, ty) from
    /// source pixels to target pixels: what a compositor without copies does for a transform it
    /// sees once.
    Placed direct(const engine::Texture& tex, int ix0, int iy0, int iw, int ih, double a, double b, double c, double d,
                  double tx, double ty, engine::Color3B tint, uint8_t opacity) const {
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (double x : {0.0, static_cast<double>(iw)})
            for (double y : {0.0, static_cast<double>(ih)}) {
                minX = std::min(minX, a * x + c * y + tx), maxX = std::max(maxX, a * x + c * y + tx);
                minY = std::min(minY, b * x + d * y + ty), maxY = std::max(maxY, b * x + d * y + ty);
            }
        Placed p;
        p.x = static_cast<int>(std::floor(minX)), p.y = static_cast<int>(std::floor(minY));
        p.w = static_cast<int>(std::ceil(maxX)) - p.x, p.h = static_cast<int>(std::ceil(maxY)) - p.y;
        if (p.w <= 0 || p.h <= 0) return {};
        auto& img = const_cast<engine::Image&>(tex.image());
        p.image = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, iw, ih,
            reinterpret_cast<uint32_t*>(img.pixels.data() + (static_cast<std::size_t>(iy0) * img.width + ix0) * 4),
            img.width * 4);
        pixman_f_transform f{{{a, c, tx}, {b, d, ty}, {0, 0, 1}}};
        pixman_f_transform inverse;
        if (!pixman_f_transform_invert(&inverse, &f)) {
            pixman_image_unref(p.image);
            return {};
        }
        pixman_transform fixed;
        pixman_transform_from_pixman_f_transform(&fixed, &inverse);
        pixman_image_set_transform(p.image, &fixed);
        pixman_image_set_filter(p.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        if (b == 0 && c == 0) pixman_image_set_repeat(p.image, PIXMAN_REPEAT_PAD);
        // Resampled once into a picture of its box, then composited plainly (as the engine does).
        pixman_image_t* resampled = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, p.w, p.h, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, p.image, nullptr, resampled, p.x, p.y, 0, 0, 0, 0, p.w, p.h);
        pixman_image_unref(p.image);
        p.image = resampled;
        p.direct = true;
        if (!(tint == engine::Color3B{255, 255, 255}) || opacity != 255) {
            const double o = opacity / 255.0;
            pixman_color_t col{static_cast<uint16_t>(tint.b * o * 257), static_cast<uint16_t>(tint.g * o * 257),
                               static_cast<uint16_t>(tint.r * o * 257), static_cast<uint16_t>(opacity * 257)};
            p.mask = pixman_image_create_solid_fill(&col);
            pixman_image_set_component_alpha(p.mask, 1);
        }
        return p;
    }
    struct Copy {
        pixman_image_t* image = nullptr;
        engine::Image pixels;
        double offsetX = 0, offsetY = 0;  // the copy's corner relative to the quad's origin
        bool opaque = false;
    };
    using Key = std::tuple<uint64_t, uint64_t, float, float, float, float, float, float, float, float, float, float, bool,
                           uint8_t, uint8_t, uint8_t>;

    Placed place(const engine::TextureQuad& q, bool mayCopy = true) {
        const engine::Texture* tex = q.texture;
        if (!tex || tex->width() <= 0 || q.source.size.width <= 0 || q.source.size.height <= 0 || q.dest.width <= 0 ||
            q.dest.height <= 0)
            return {};
        const double sx = q.source.origin.x, sy = q.source.origin.y, sw = q.source.size.width, sh = q.source.size.height;
        const int ix0 = std::clamp(static_cast<int>(std::lround(sx)), 0, tex->width());
        const int iy0 = std::clamp(static_cast<int>(std::lround(sy)), 0, tex->height());
        const int iw = std::clamp(static_cast<int>(std::lround(sx + sw)), 0, tex->width()) - ix0;
        const int ih = std::clamp(static_cast<int>(std::lround(sy + sh)), 0, tex->height()) - iy0;
        if (iw <= 0 || ih <= 0) return {};
        // Source pixels -> target pixels (y down), as the engine's canvas maps them.
        const double kx = q.dest.width / sw, ky = q.dest.height / sh;
        const double ca = q.flipX ? -kx : kx, cd = -ky;
        const double ctx = q.flipX ? q.dest.width - kx * (ix0 - sx) : kx * (ix0 - sx), cty = q.dest.height - ky * (iy0 - sy);
        const engine::AffineTransform& t = q.toCanvas;
        double a = t.a * ca, b = t.b * ca, c = t.c * cd, d = t.d * cd;
        double tx = t.a * ctx + t.c * cty + t.tx, ty = t.b * ctx + t.d * cty + t.ty;
        b = -b, d = -d, ty = frame_.height - ty;

        const Key key{tex->id(), tex->version(), q.source.origin.x, q.source.origin.y, q.source.size.width,
                      q.source.size.height, q.dest.width, q.dest.height, t.a, t.b, t.c, t.d, q.flipX, q.color.r,
                      q.color.g, q.color.b};
        auto found = copies_.find(key);
        if (found == copies_.end() && !mayCopy) return direct(*tex, ix0, iy0, iw, ih, a, b, c, d, tx, ty, q.color, q.opacity);
        if (found == copies_.end()) found = copies_.emplace(key, makeCopy(*tex, ix0, iy0, iw, ih, a, b, c, d, q.color)).first;
        Copy& copy = found->second;
        return {copy.image, static_cast<int>(std::floor(tx + copy.offsetX + 0.5)),
                static_cast<int>(std::floor(ty + copy.offsetY + 0.5)), copy.pixels.width, copy.pixels.height, copy.opaque};
    }

    static Copy makeCopy(const engine::Texture& tex, int ix0, int iy0, int iw, int ih, double a, double b, double c,
                         double d, engine::Color3B tint) {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (double x : {0.0, static_cast<double>(iw)})
            for (double y : {0.0, static_cast<double>(ih)}) {
                minX = std::min(minX, a * x + c * y), maxX = std::max(maxX, a * x + c * y);
                minY = std::min(minY, b * x + d * y), maxY = std::max(maxY, b * x + d * y);
            }
        Copy copy;
        const int L = static_cast<int>(std::floor(minX)), T = static_cast<int>(std::floor(minY));
        copy.pixels = engine::Image(std::max(1, static_cast<int>(std::ceil(maxX)) - L),
                                    std::max(1, static_cast<int>(std::ceil(maxY)) - T));
        copy.offsetX = L, copy.offsetY = T;
        engine::Image source = tex.image();
        pixman_image_t* src = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, iw, ih,
            reinterpret_cast<uint32_t*>(source.pixels.data() + (static_cast<std::size_t>(iy0) * source.width + ix0) * 4),
            source.width * 4);
        pixman_f_transform f{{{a, c, 0}, {b, d, 0}, {0, 0, 1}}};
        pixman_f_transform_translate(&f, nullptr, -L, -T);
        pixman_f_transform inverse;
        pixman_f_transform_invert(&inverse, &f);
        pixman_transform fixed;
        pixman_transform_from_pixman_f_transform(&fixed, &inverse);
        pixman_image_set_transform(src, &fixed);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // An axis-aligned picture keeps its edge pixels (as the engine's copies do); a turned one
        // fades out at its edges.
        if (b == 0 && c == 0) pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        pixman_image_t* dst = wrap(copy.pixels);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, copy.pixels.width,
                                 copy.pixels.height);
        pixman_image_unref(src);
        if (!(tint == engine::Color3B{255, 255, 255}))
            for (std::size_t i = 0; i < copy.pixels.pixels.size(); i += 4)
                for (int ch = 0; ch < 3; ++ch) {
                    const int m = ch == 0 ? tint.r : ch == 1 ? tint.g : tint.b;
                    copy.pixels.pixels[i + ch] = static_cast<uint8_t>(copy.pixels.pixels[i + ch] * m / 255);
                }
        copy.opaque = true;
        for (std::size_t i = 3; i < copy.pixels.pixels.size() && copy.opaque; i += 4) copy.opaque = copy.pixels.pixels[i] == 255;
        copy.image = dst;
        return copy;
    }

    std::optional<Key> keyOf(const engine::TextureQuad& q) const {
        if (!q.texture) return std::nullopt;
        const engine::AffineTransform& t = q.toCanvas;
        return Key{q.texture->id(), q.texture->version(), q.source.origin.x, q.source.origin.y, q.source.size.width,
                   q.source.size.height, q.dest.width, q.dest.height, t.a, t.b, t.c, t.d, q.flipX, q.color.r,
                   q.color.g, q.color.b};
    }

    engine::Image frame_;
    std::map<Key, Copy> copies_;
    std::set<Key> lastFrame_;
};

/// One moving frame timed on both sides: the engine's compose and raw pixman's of the same list and
/// clip, and the share of the frame damaged.
struct FairFrame {
    double engine = 0, raw = 0, damagedShare = 0;
    /// The engine's frame with what the desktop front end does to show it (0 where not built).
    double whole = 0;
    /// Which of the repeated runs of the play it came from.
    int run = 0;
};

struct Row {
    std::string screen;
    std::vector<FairFrame> fair;
    double moveMedian = 0, moveWorst = 0, rawAtWorst = 0, firstWorst = 0, full = 0, rawFull = 0;
    double idle = 0, warm = 0, cold = 0, rawSwitch = 0, save = 0, encode = 0, libpngEncode = 0;
    /// First entries: the compose of the entering frame, and the longest of the 60 frames after it.
    double coldCompose = 0, warmCompose = 0, coldAfter = 0, warmAfter = 0;
    /// First entries from the screen before it, which had its pictures decoded ahead: the entering
    /// frame and its compose (medians of kAheadRuns fresh processes' first entries).
    double aheadFrame = 0, aheadCompose = 0;
    /// Of that frame, the screen's build (its scene, render targets and the pictures it takes).
    double aheadBuild = 0;
    /// Of that frame, the large blocks it had to map afresh rather than take from those kept.
    double aheadFreshBlocks = 0;
    /// The same entries with the compose on the pool's threads.
    double coldN = 0, coldComposeN = 0, warmN = 0, warmComposeN = 0;
    /// Moving frames composed on the pool's threads (every other frame of the measured runs): the
    /// compose, and the compose with the desktop presenter's work (0 where not built).
    std::vector<double> movingN, wholeN;
    /// The same play's other frames, composed on one thread.
    std::vector<double> movingOne;
    int movingFrames = 0;
};

/// A frame's fixed cost on one screen, in microseconds per sample.
struct FixedCost {
    std::string screen;
    std::vector<double> still, oneSmall, rawSmall;
    std::size_t quads = 0;
};

/// How many times each screen's play is measured (after the pass that makes the copies); the fair
/// table shows the spread of the runs' ratios.
constexpr int kMeasuredRuns = 3;

/// What the desktop front end does to show a composed frame: its presenter lays the damaged box
/// out into the frame as shown (with any overlay on top) and says which box to upload, and the
/// window uploads that box into its streaming texture (a row copy for the RGBA32 texture the
/// window keeps where the renderer takes it; the renderer's copy to the window and the present
/// itself are SDL's and not timed here). Built only with the desktop front end.
class DesktopShowing {
public:
    DesktopShowing(int width, int height)
#ifdef GLOW_BENCH_DESKTOP_PRESENTER
        : presenter_(platform::WindowSize{width, height}), overlays_(box_, platform::WindowSize{width, height}),
          texture_(width, height)
#endif
    {
        (void)width, (void)height;
    }
    bool available() const {
#ifdef GLOW_BENCH_DESKTOP_PRESENTER
        return true;
#else
        return false;
#endif
    }
    /// Shows the composer's last frame; the time it took, in ms.
    double show(const engine::FrameComposer& composer) {
#ifdef GLOW_BENCH_DESKTOP_PRESENTER
        const Clock::time_point start = Clock::now();
        presenter_.sceneChanged(composer.damage());
        if (const std::optional<engine::PixelBox> upload = presenter_.update(&composer.frame(), overlays_, 0)) {
            const engine::Image& shown = presenter_.shown();
            const engine::PixelBox b{std::max(upload->left, 0), std::max(upload->top, 0),
                                     std::min(upload->right, shown.width), std::min(upload->bottom, shown.height)};
            for (int y = b.top; y < b.bottom; ++y)
                std::memcpy(texture_.row(y) + b.left * 4, shown.row(y) + b.left * 4,
                            static_cast<std::size_t>(b.right - b.left) * 4);
        }
        return msSince(start);
#else
        (void)composer;
        return 0;
#endif
    }

private:
#ifdef GLOW_BENCH_DESKTOP_PRESENTER
    platform::FramePresenter presenter_;
    platform::OverlayMessageBox box_;
    platform::ModalOverlays overlays_;
    engine::Image texture_;
#endif
};

std::vector<engine::TextureQuad> drawListOf(const engine::Node& root) {
    engine::RecordingCanvas canvas;
    root.visit(canvas, engine::AffineTransform::identity());
    return canvas.quads();
}

class Harness {
public:
    Harness(int width, int height, std::string dataDir) : width_(width), height_(height), dataDir_(std::move(dataDir)) {}

    /// A fresh process state with the game launched on the title screen.
    void launch() {
        engine::resetProcessState();
        engine::setLogSink([](const engine::LogLine&) {});
        game::resetGameState();
        engine::setWritableDirectory(dataDir_);
        auto& controller = engine::SceneController::instance();
        controller.getTextureCache().setAssetsDirectory(GLOW_ASSETS_DIR);
        controller.setView(engine::View::create("bench", {static_cast<float>(width_), static_cast<float>(height_)}));
        glowparlourAppInit(nullptr, nullptr);
        engine::Application::instance()->initContextAttributes();
        composer_ = std::make_unique<engine::FrameComposer>(width_, height_);
        shower_ = std::make_unique<DesktopShowing>(width_, height_);
        controller.setFrameDrawer([this](engine::Scene& scene) {
            // One thread, or in turns one and the pool's (each frame's compose the same pixels).
            lastThreads_ = alternate_ && composed_++ % 2 == 1 ? poolThreads_ : threads_;
            engine::WorkerPool::shared().setThreadCount(lastThreads_);
            const Clock::time_point start = Clock::now();
            composer_->compose(scene);
            lastMs_ = msSince(start);
            lastDamaged_ = !composer_->damage().empty();
            lastShowMs_ = shower_->show(*composer_);
        });
        engine::Application::instance()->applicationDidFinishLaunching();
    }

    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) engine::SceneController::instance().mainLoop(1.0 / 60.0);
    }
    engine::Layer* runningScreen() const {
        engine::Scene* scene = engine::SceneController::instance().getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<engine::Layer*>(scene->getChildren().front().get())
                                                      : nullptr;
    }
    /// Shows a screen and times the frame loop until its first frame is composed.
    double switchTo(const ScreenCase& screen) {
        const Clock::time_point start = Clock::now();
        screen.show();
        lastBuildMs_ = msSince(start);
        frames();
        return msSince(start);
    }
    /// The certificate is only ever entered from dress-up's finish, whose saved picture it shows.
    static bool entersByFinish(const ScreenCase& screen) { return screen.show == game::SceneManager::goCertificate; }
    /// Enters `screen` as a player does and times the frame loop until its first frame is composed:
    /// shown (switchTo), or for the certificate dress-up's finish pressed on its last page (dress-up
    /// shown first, and what it decoded ahead dropped, unless it is on screen already), the save
    /// and its 0.1 s follow-up left to run their course, and the frame that shows the certificate
    /// timed.
    double enter(const ScreenCase& screen) {
        if (!entersByFinish(screen)) return switchTo(screen);
        auto* dressup = dynamic_cast<game::Dressup*>(runningScreen());
        if (!dressup) {
            switchTo(kScreens[3]);
            frames(2);  // the look-ahead asks on the second frame
            dropDecodesAhead();
            dressup = dynamic_cast<game::Dressup*>(runningScreen());
            if (!dressup) return 0;
        }
        while (dressup->pageIndex < game::kLastWardrobePage) {
            dressup->onmnunext(nullptr);
            frames();
        }
        dressup->onmnunext(nullptr);  // the finish: the capture, its save and the follow-up
        // The certificate is built inside the frame that shows it: its build is not timed apart
        // (0, not the build of the screen shown before it).
        lastBuildMs_ = 0;
        // Frames run faster than real time here: the follow-up waits for the save in real time.
        for (const Clock::time_point finished = Clock::now(); msSince(finished) < 10000;) {
            const Clock::time_point start = Clock::now();
            frames();
            const double ms = msSince(start);
            if (runningScreen() != dressup) return ms;
        }
        return 0;
    }
    /// Drops what the running screen had decoded ahead for the next one (it asks again only when
    /// the next one changes).
    static void dropDecodesAhead() {
        auto& cache = engine::SceneController::instance().getTextureCache();
        cache.prefetch({});
        cache.waitForPrefetch();
    }
    /// The first entry into `screen` (cold: a fresh process) as a player makes it: from the screen
    /// before it, which ran for a second and a half and had the pictures decoded ahead meanwhile
    /// (the certificate leads to the title). Medians of kAheadRuns processes.
    static constexpr int kAheadRuns = 3;
    /// With `copiesAhead` false the pictures are decoded ahead but their resampled copies are not
    /// made ahead (the list is asked for again by name alone), as before copies were made ahead.
    bool measureAhead(const ScreenCase& screen, Row& row, bool copiesAhead = true) {
        std::size_t index = 0;
        while (index + 1 < std::size(kScreens) && std::strcmp(kScreens[index].name, screen.name) != 0) ++index;
        const ScreenCase& previous = kScreens[(index + std::size(kScreens) - 1) % std::size(kScreens)];
        std::vector<double> frame, compose, build, fresh;
        for (int run = 0; run < kAheadRuns; ++run) {
            launch();
            frames();
            if (index == 0) {
                // The title was on screen at launch: away, its pictures forgotten, then the certificate.
                switchTo(kScreens[2]);
                engine::SceneController::instance().getTextureCache().removeUnusedTextures();
            }
            if (index != 1) switchTo(previous);
            engine::Layer* before = runningScreen();
            for (int i = 0; i < 90; ++i) frames();
            // A player stays longer than the decoding takes; the frames above ran faster than real time.
            auto& cache = engine::SceneController::instance().getTextureCache();
            cache.waitForPrefetch();
            engine::LargeBlockPool::shared().waitForAhead();
            if (!copiesAhead) {
                cache.prefetch(cache.prefetchedNames());
                cache.waitForPrefetch();
            }
            const std::size_t mappedBefore = engine::LargeBlockPool::shared().freshMappings();
            frame.push_back(enter(screen));
            compose.push_back(lastMs_);
            build.push_back(lastBuildMs_);
            fresh.push_back(static_cast<double>(engine::LargeBlockPool::shared().freshMappings() - mappedBefore));
            if (index != 0 && runningScreen() == before) return false;
        }
        row.aheadFrame = median(frame);
        row.aheadCompose = median(compose);
        row.aheadBuild = median(build);
        row.aheadFreshBlocks = median(fresh);
        return true;
    }
    /// The longest of the next `count` frames (the whole frame loop), left alone.
    double worstOfNextFrames(int count) {
        double worst = 0;
        for (int i = 0; i < count; ++i) {
            const Clock::time_point start = Clock::now();
            frames();
            worst = std::max(worst, msSince(start));
        }
        return worst;
    }
    /// The screen's class, as the running scene shows it.
    std::string runningScreenName() const {
        engine::Layer* layer = runningScreen();
        return layer ? typeid(*layer).name() : "";
    }
    /// View points over the centres of the visible menu items of the running scene.
    std::vector<engine::Vec2> buttonCentres() const {
        std::vector<engine::Vec2> centres;
        std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
            if (!node.isVisible()) return;
            if (std::strcmp(node.typeName(), "ImageMenuItem") == 0) {
                const engine::Size s = node.getContentSize();
                const engine::Vec2 c = node.nodeToWorldTransform().apply(engine::Vec2{s.width / 2, s.height / 2});
                if (c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_)
                    centres.push_back({c.x, static_cast<float>(height_) - c.y});
            }
            for (const auto& child : node.getChildren()) walk(*child);
        };
        if (engine::Scene* scene = engine::SceneController::instance().getRunningScene()) walk(*scene);
        return centres;
    }
    /// The resampled copies the running screen's pictures hold: how many, and their MB.
    std::pair<int, double> copiesHeld() const {
        std::set<const engine::Texture*> seen;
        std::pair<int, double> out;
        for (const engine::TextureQuad& quad : drawList()) {
            if (!seen.insert(quad.texture).second) continue;
            for (const engine::VariantKey& key : engine::heldCopyKeys(*quad.texture)) {
                ++out.first;
                out.second += key.width * 4.0 * key.height / (1 << 20);
            }
        }
        return out;
    }
    std::vector<engine::TextureQuad> drawList() const {
        engine::RecordingCanvas canvas;
        engine::SceneController::instance().getRunningScene()->visit(canvas, engine::AffineTransform::identity());
        return canvas.quads();
    }
    double fullRedraw() const {
        engine::Image full(width_, height_);
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point start = Clock::now();
            engine::drawScene(*engine::SceneController::instance().getRunningScene(), full);
            times.push_back(msSince(start));
        }
        return median(times);
    }

    bool measure(const ScreenCase& screen, Row& row) {
        row.screen = screen.name;
        // Cold: the first showing in a fresh process, its pictures decoded for it.
        launch();
        frames();
        const bool isTitle = std::strcmp(screen.name, "title") == 0;
        const ScreenCase& other = isTitle ? kScreens[2] : kScreens[0];
        engine::Layer* before = runningScreen();
        if (isTitle) {
            switchTo(other);
            // Forget the title's pictures, as a process that has not shown it yet.
            engine::SceneController::instance().getTextureCache().removeUnusedTextures();
        }
        // Without decoding ahead: the screen shown decodes all its pictures itself.
        dropDecodesAhead();
        row.cold = enter(screen);
        row.coldCompose = lastMs_;
        if (!isTitle && runningScreen() == before) return false;  // not in this build
        shownName_ = runningScreenName();
        row.coldAfter = worstOfNextFrames(60);
        // Warm: away and back, its pictures still in the cache.
        std::vector<double> warm, warmCompose, warmAfter;
        for (int i = 0; i < 3; ++i) {
            switchTo(other);
            warm.push_back(switchTo(screen));
            warmCompose.push_back(lastMs_);
            warmAfter.push_back(worstOfNextFrames(60));
        }
        row.warm = median(warm);
        row.warmCompose = median(warmCompose);
        row.warmAfter = median(warmAfter);
        RawPixman raw(width_, height_);
        row.rawSwitch = raw.compose(drawList());
        row.rawSwitch = raw.compose(drawList());
        row.full = fullRedraw();
        row.rawFull = raw.compose(drawList());

        // Moving: taps on the screen's buttons and random drags (back to the screen when a tap
        // leaves it), every damaged frame timed, its layers composed by raw pixman too.
        std::mt19937 random(7);
        auto& touches = engine::SceneController::instance().getTouchDispatcher();
        auto point = [&] {
            return engine::Vec2{std::uniform_real_distribution<float>(0, static_cast<float>(width_))(random),
                                std::uniform_real_distribution<float>(0, static_cast<float>(height_))(random)};
        };
        // The same play 1 + kMeasuredRuns times: the first pass shows pictures for the first time
        // (their resampled copies are made then), the others are the player's usual frames. Frames
        // that show another screen (a tap that navigates) are switches and count in none.
        std::vector<double> moving;
        bool firstPass = true;
        int pass = 0;
        RawPixman fairRaw(width_, height_);
        engine::Layer* shownLayer = nullptr;
        auto frame = [&] {
            frames();
            // A frame that shows another screen is a switch (timed above), not a moving frame.
            engine::Layer* now = runningScreen();
            const bool switched = now != shownLayer;
            shownLayer = now;
            // Frames of another screen (a gesture that navigated away) belong to that screen's row.
            if (!lastDamaged_ || switched || runningScreenName() != shownName_) return;
            if (firstPass) {
                row.firstWorst = std::max(row.firstWorst, lastMs_);
                return;
            }
            if (lastThreads_ > 1) {
                row.movingN.push_back(lastMs_);
                row.wholeN.push_back(shower_->available() ? lastMs_ + lastShowMs_ : 0.0);
                return;
            }
            row.movingOne.push_back(lastMs_);
            moving.push_back(lastMs_);
            long damaged = 0;
            for (const engine::PixelBox& b : composer_->damage())
                damaged += static_cast<long>(b.right - b.left) * (b.bottom - b.top);
            row.fair.push_back({lastMs_, fairRaw.composeClipped(drawList(), composer_->damage()),
                                static_cast<double>(damaged) / (static_cast<double>(width_) * height_),
                                shower_->available() ? lastMs_ + lastShowMs_ : 0.0, pass - 1});
            if (lastMs_ >= row.moveWorst) {
                row.moveWorst = lastMs_;
                row.rawAtWorst = raw.compose(drawList());
            }
        };
        // A gesture that left the screen: show it again, its first frame a switch.
        auto backToScreen = [&] {
            if (runningScreenName() == shownName_) return;
            screen.show();
            frame();
        };
        // The first pass makes the copies; the others are the measured runs, each the same play.
        for (pass = 0; pass <= kMeasuredRuns; ++pass, firstPass = false) {
        // The measured runs compose every other frame on the pool's threads (see the goals table).
        alternate_ = !firstPass;
        random.seed(7);
        screen.show();
        frames();
        // The raw side's copies of what the screen shows still, made outside the timing as the
        // engine's were made in the first pass.
        if (!firstPass) fairRaw.compose(drawList());
        for (int gesture = 0; gesture < 120; ++gesture) {
            const std::vector<engine::Vec2> buttons = buttonCentres();
            if (gesture % 4 != 3 && !buttons.empty()) {
                const engine::Vec2 at = buttons[random() % buttons.size()];
                touches.queueTouch(engine::TouchPhase::Began, 0, at);
                frame();
                touches.queueTouch(engine::TouchPhase::Ended, 0, at);
                for (int i = 0; i < 30; ++i) frame();
                backToScreen();
                continue;
            }
            const engine::Vec2 from = point(), to = point();
            touches.queueTouch(engine::TouchPhase::Began, 0, from);
            frame();
            const int steps = gesture % 3 == 0 ? 1 : 20;
            for (int i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / steps;
                touches.queueTouch(engine::TouchPhase::Moved, 0,
                                   {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
                frame();
            }
            touches.queueTouch(engine::TouchPhase::Ended, 0, to);
            frame();
            for (int i = 0; i < 10; ++i) frame();
            backToScreen();
        }
        }
        alternate_ = false;
        row.moveMedian = median(moving);
        row.movingFrames = static_cast<int>(moving.size());

        // Idle: the screen left alone until nothing moves, then frames that change nothing.
        screen.show();
        frames(240);
        std::vector<double> idle;
        for (int i = 0; i < 60; ++i) {
            frames();
            idle.push_back(lastMs_);
        }
        row.idle = median(idle);

        // Snapshot: the frame saved as the game saves pictures, and through libpng for comparison.
        const std::string path = engine::joinPath(dataDir_, "snapshot.png");
        std::vector<double> saves, encodes, libpngEncodes;
        for (int i = 0; i < 5; ++i) {
            Clock::time_point start = Clock::now();
            engine::writePngFile(composer_->frame(), path);
            saves.push_back(msSince(start));
            start = Clock::now();
            benchmark::DoNotOptimize(engine::encodePngFast(composer_->frame()));
            encodes.push_back(msSince(start));
            start = Clock::now();
            benchmark::DoNotOptimize(engine::encodePng(composer_->frame()));
            libpngEncodes.push_back(msSince(start));
        }
        row.save = median(saves);
        row.encode = median(encodes);
        row.libpngEncode = median(libpngEncodes);

        // The first entries again, composed on the pool's threads.
        threads_ = poolThreads_;
        measureEntries(screen, row.coldN, row.coldComposeN, row.warmN, row.warmComposeN);
        threads_ = 1;
        return true;
    }

    /// The screen's first entry in a fresh process and a warm one (medians of three), the whole
    /// entering frame and its compose alone, composed with the threads set now.
    void measureEntries(const ScreenCase& screen, double& cold, double& coldCompose, double& warm, double& warmCompose) {
        launch();
        frames();
        const bool isTitle = std::strcmp(screen.name, "title") == 0;
        const ScreenCase& other = isTitle ? kScreens[2] : kScreens[0];
        if (isTitle) {
            switchTo(other);
            engine::SceneController::instance().getTextureCache().removeUnusedTextures();
        }
        dropDecodesAhead();
        cold = enter(screen);
        coldCompose = lastMs_;
        std::vector<double> frame, compose;
        for (int i = 0; i < 3; ++i) {
            switchTo(other);
            frame.push_back(switchTo(screen));
            compose.push_back(lastMs_);
        }
        warm = median(frame);
        warmCompose = median(compose);
    }

    /// The fixed cost of a frame on `screen`, left alone until nothing moves: frames composed with
    /// nothing changed, and with one small picture (the smallest on screen) nudged by a pixel each
    /// frame, beside raw pixman drawing that frame's draw list clipped to the same damage.
    bool measureFixedCost(const ScreenCase& screen, FixedCost& cost) {
        cost.screen = screen.name;
        launch();
        frames();
        engine::Layer* before = runningScreen();
        if (std::strcmp(screen.name, "title") != 0 && (switchTo(screen), runningScreen() == before)) return false;
        frames(240);
        engine::Scene& scene = *engine::SceneController::instance().getRunningScene();
        auto timedCompose = [&] {
            const Clock::time_point start = Clock::now();
            composer_->compose(scene);
            return msSince(start) * 1000.0;
        };
        for (int i = 0; i < 400; ++i) cost.still.push_back(timedCompose());
        // The smallest picture on screen, by its box in the window.
        engine::Node* small = nullptr;
        double smallest = INFINITY;
        std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
            if (!node.isVisible()) return;
            const std::string type = node.typeName();
            if (type == "Sprite" || type == "ImageMenuItem") {
                const engine::Size size = node.getContentSize();
                const engine::Rect box = node.nodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
                const double area = static_cast<double>(box.size.width) * box.size.height;
                if (area >= 16 && area < smallest && box.origin.x >= 0 && box.origin.y >= 0 &&
                    box.maxX() <= width_ && box.maxY() <= height_)
                    smallest = area, small = &node;
            }
            for (const auto& child : node.getChildren()) walk(*child);
        };
        walk(scene);
        if (!small) return true;
        RawPixman raw(width_, height_);
        raw.compose(drawList());
        const engine::Vec2 home = small->getPosition();
        for (int i = 0; i < 400; ++i) {
            small->setPosition(home.x + static_cast<float>(i % 2), home.y);
            cost.oneSmall.push_back(timedCompose());
            cost.rawSmall.push_back(raw.composeClipped(drawList(), composer_->damage()) * 1000.0);
        }
        small->setPosition(home);
        cost.quads = drawList().size();
        return true;
    }

    /// The pool's thread count (the machine's choice), used where the bench asks for it.
    int poolThreads() const { return poolThreads_; }
    /// Threads of every later compose.
    void setThreads(int threads) { threads_ = threads; }

private:
    int width_, height_;
    std::string dataDir_;
    std::unique_ptr<engine::FrameComposer> composer_;
    /// Threads of every compose, unless `alternate_` has every other one on `poolThreads_`.
    int threads_ = 1, poolThreads_ = engine::WorkerPool::defaultThreadCount(), lastThreads_ = 1;
    bool alternate_ = false;
    long composed_ = 0;
    std::string shownName_;
    std::unique_ptr<DesktopShowing> shower_;
    double lastMs_ = 0, lastShowMs_ = 0, lastBuildMs_ = 0;
    bool lastDamaged_ = false;
};

/// The fair comparison of one window's moving frames, one line per screen: both sides over the
/// same frames (same draw list, same damage as the clip), median and p95 per side, the ratio of
/// medians overall and over frames with at least a tenth of the picture damaged, the spread of that
/// ratio over the repeated runs of the same play, and the goal beside it. Then the whole frame:
/// the engine's compose plus the desktop presenter's work to show it, against the compose floor
/// (raw pixman's compose of the same frame).
void printFairTable(const std::vector<Row>& rows, int width, int height) {
    constexpr double kRatioGoal = 1.3, kP95Goal = 1.5, kWholeGoal = 2.0;
    std::printf("\nFair moving frames at %dx%d (engine compose vs raw pixman, same frames, same clip, %d runs; ms):\n",
                width, height, kMeasuredRuns);
    std::printf("%-12s %6s | %7s %7s | %7s %7s | %6s %6s %6s | %-11s | %-4s | %7s %7s %6s | %s\n", "screen", "frames",
                "engine", "p95", "raw", "p95", "ratio", "p95", ">=10%", "runs", "goal", "whole", "p95", "/raw",
                "goals: ratio <=1.3, p95 <=1.5; whole <=2x raw");
    for (const Row& r : rows) {
        if (r.fair.empty()) {
            std::printf("%-12s %6d | (no moving frames of its own)\n", r.screen.c_str(), 0);
            continue;
        }
        std::vector<double> engine, raw, bigEngine, bigRaw, whole;
        std::vector<double> runEngine[kMeasuredRuns], runRaw[kMeasuredRuns];
        for (const FairFrame& f : r.fair) {
            engine.push_back(f.engine);
            raw.push_back(f.raw);
            if (f.whole > 0) whole.push_back(f.whole);
            if (f.run >= 0 && f.run < kMeasuredRuns) runEngine[f.run].push_back(f.engine), runRaw[f.run].push_back(f.raw);
            if (f.damagedShare >= 0.1) bigEngine.push_back(f.engine), bigRaw.push_back(f.raw);
        }
        auto ratio = [](const std::vector<double>& e, const std::vector<double>& w, double p) {
            const double rw = percentile(w, p);
            return rw > 0 ? percentile(e, p) / rw : 0.0;
        };
        const double medianRatio = ratio(engine, raw, 0.5), p95Ratio = ratio(engine, raw, 0.95);
        double lo = 1e9, hi = 0;
        for (int k = 0; k < kMeasuredRuns; ++k) {
            if (runEngine[k].empty()) continue;
            const double t = ratio(runEngine[k], runRaw[k], 0.5);
            lo = std::min(lo, t), hi = std::max(hi, t);
        }
        char big[16] = "     -";
        if (!bigEngine.empty()) std::snprintf(big, sizeof big, "%6.2f", ratio(bigEngine, bigRaw, 0.5));
        char runs[32];
        std::snprintf(runs, sizeof runs, "%4.2f-%4.2f", lo, hi);
        char wholeText[64] = "      -       -      - | (no desktop front end in this build)";
        if (!whole.empty()) {
            const double wholeRatio = ratio(whole, raw, 0.5);
            std::snprintf(wholeText, sizeof wholeText, "%7.3f %7.3f %6.2f | %s", percentile(whole, 0.5),
                          percentile(whole, 0.95), wholeRatio, wholeRatio <= kWholeGoal ? "PASS" : "MISS");
        }
        std::printf("%-12s %6zu | %7.3f %7.3f | %7.3f %7.3f | %6.2f %6.2f %s | %-11s | %-4s | %s\n", r.screen.c_str(),
                    r.fair.size(), percentile(engine, 0.5), percentile(engine, 0.95), percentile(raw, 0.5),
                    percentile(raw, 0.95), medianRatio, p95Ratio, big, runs,
                    medianRatio <= kRatioGoal && p95Ratio <= kP95Goal ? "PASS" : "MISS", wholeText);
    }
}

/// The goals on the time of a frame, with the compose on the pool's threads: each screen's moving
/// frames (the measured runs' every other frame; the frames between them composed on one thread
/// are the fair table's) and its first entries, cold and warm, on one thread and on the pool's.
/// The moving frames' goal: 60 frames a second at 3072 x 4096 while the spa's tools move, taken
/// as the 99th percentile of compose plus the presenter's work within 16.7 ms (a frame also
/// needs the window's present, which `make bench-desktop` measures).
void printThreadGoals(const std::vector<Row>& rows, int width, int height, int threads) {
    constexpr double kBudget = 1000.0 / 60;
    std::printf("\nOn %d threads at %dx%d (ms; moving: compose on %d threads, median p95 p99 worst, and on 1 thread; "
                "whole: with the presenter; entries: cold / warm compose):\n",
                threads, width, height, threads);
    std::printf("%-12s %6s | %7s %7s %7s %7s | %7s %7s | %7s %7s | %s | %7s %7s %7s %7s | %s\n", "screen", "frames",
                "N thr", "p95", "p99", "worst", "1 thr", "p95", "whole", "p99", "goal", "cold 1", "cold N", "warm 1",
                "warm N", "cold compose <=16.7 ms on N threads");
    for (const Row& r : rows) {
        char moving[160] = "(no moving frames of its own)";
        if (!r.movingN.empty()) {
            const bool spaGoal = r.screen == "spa" && width == 3072;
            const double wholeP99 = r.wholeN.empty() || r.wholeN.front() == 0 ? 0 : percentile(r.wholeN, 0.99);
            const double judged = wholeP99 > 0 ? wholeP99 : percentile(r.movingN, 0.99);
            std::snprintf(moving, sizeof moving, "%7.3f %7.3f %7.3f %7.3f | %7.3f %7.3f | %7.3f %7.3f | %s",
                          percentile(r.movingN, 0.5), percentile(r.movingN, 0.95), percentile(r.movingN, 0.99),
                          *std::max_element(r.movingN.begin(), r.movingN.end()), percentile(r.movingOne, 0.5),
                          percentile(r.movingOne, 0.95), r.wholeN.empty() ? 0.0 : percentile(r.wholeN, 0.5), wholeP99,
                          spaGoal ? (judged <= kBudget ? "PASS" : "MISS") : "  - ");
        }
        std::printf("%-12s %6zu | %-86s | %7.2f %7.2f %7.2f %7.2f | %s\n", r.screen.c_str(), r.movingN.size(), moving,
                    r.coldCompose, r.coldComposeN, r.warmCompose, r.warmComposeN,
                    r.coldComposeN <= kBudget ? "PASS" : "MISS");
    }
}

/// The first frame of each screen: the whole frame that shows it (building the screen, decoding
/// what it shows for the first time, its first compose) and the compose alone, on the first entry
/// in the process (cold) and on a later one (warm), with the longest frame of the second after.
void printFirstEntries(const std::vector<Row>& rows, int width, int height) {
    constexpr double kBudget = 1000.0 / 60;
    std::printf("\nFirst entries at %dx%d (ms; frame: the whole entering frame; compose: its compose alone; after: "
                "the longest of the next 60 frames;\ncold: first sight in the process, its pictures decoded on entry; "
                "ahead: first sight coming from the screen before it,\nwhich decoded them ahead (medians of %d "
                "processes); warm: a later entry; the certificate is entered from dress-up's finish, as a player\n"
                "enters it):\n", width, height, Harness::kAheadRuns);
    std::printf("%-12s | %7s %7s %7s | %7s %7s | %7s %7s %7s | %s\n", "screen", "cold", "compose", "after", "ahead",
                "compose", "warm", "compose", "after", "goal 16.7 ms: cold / ahead / warm / after");
    auto verdict = [](double ms) { return ms <= kBudget ? "PASS" : "MISS"; };
    for (const Row& r : rows)
        std::printf("%-12s | %7.2f %7.2f %7.2f | %7.2f %7.2f | %7.2f %7.2f %7.2f | %s / %s / %s / %s\n",
                    r.screen.c_str(), r.cold, r.coldCompose, r.coldAfter, r.aheadFrame, r.aheadCompose, r.warm,
                    r.warmCompose, r.warmAfter, verdict(r.cold), verdict(r.aheadFrame), verdict(r.warm),
                    verdict(std::max(r.coldAfter, r.warmAfter)));
}

/// What a frame costs beside its pixels, one line per screen: a frame with nothing changed, and
/// one where a single small picture moved (engine compose against raw pixman's of the same list
/// and clip), medians and p95 in microseconds.
void runFixedCost(int width, int height) {
    char pattern[] = "/tmp/glow-fixed-bench-XXXXXX";
    const std::string dataDir = ::mkdtemp(pattern) ? pattern : "/tmp";
    Harness harness(width, height, dataDir);
    std::printf("\nFixed cost per frame at %dx%d (us; still: nothing changed; one small: the smallest picture "
                "moved a pixel):\n", width, height);
    std::printf("%-12s %6s | %7s %7s | %8s %8s | %8s %8s | %6s\n", "screen", "quads", "still", "p95", "1 small", "p95",
                "raw", "p95", "ratio");
    for (const ScreenCase& screen : kScreens) {
        FixedCost c;
        if (!harness.measureFixedCost(screen, c)) continue;
        const double raw = percentile(c.rawSmall, 0.5);
        std::printf("%-12s %6zu | %7.1f %7.1f | %8.1f %8.1f | %8.1f %8.1f | %6.2f\n", c.screen.c_str(), c.quads,
                    percentile(c.still, 0.5), percentile(c.still, 0.95), percentile(c.oneSmall, 0.5),
                    percentile(c.oneSmall, 0.95), raw, percentile(c.rawSmall, 0.95),
                    raw > 0 ? percentile(c.oneSmall, 0.5) / raw : 0.0);
        std::fflush(stdout);
    }
    engine::resetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

/// Sprays of particles over a full-window background, the spa's own: its description ("Shawer
/// .plist": sizes, colours, life, its drop picture, its blend), as many systems as the count needs,
/// each kept full, their emitters swinging as the shower does. The damage-tracked frame against raw
/// pixman with the same draw list and clip, per count of particles.
void runSprays(int width, int height) {
    engine::resetProcessState();
    engine::setLogSink([](const engine::LogLine&) {});
    engine::SceneController::instance().getTextureCache().setAssetsDirectory(GLOW_ASSETS_DIR);
    auto background = std::make_shared<engine::Texture>("bg", bench::makePicture(768, 1024, 0, 255, 1));
    std::string error;
    const std::optional<engine::ParticleDescription> spa =
        engine::loadParticleDescription(engine::joinPath(GLOW_ASSETS_DIR, "Shawer .plist"), &error);
    if (!spa) {
        std::printf("\nSprays: the spa's spray could not be read (%s)\n", error.c_str());
        return;
    }
    std::printf("\nSprays at %dx%d (the spa's spray: %s, %g-%g px, %s; ms; N = %d threads):\n", width, height,
                spa->textureFileName.c_str(), spa->finishParticleSize, spa->startParticleSize + spa->startParticleSizeVariance,
                spa->blendAdditive ? "additive" : "over", engine::WorkerPool::defaultThreadCount());
    const int threads = engine::WorkerPool::defaultThreadCount();
    std::printf("%-10s %6s | %7s %7s | %7s %7s | %6s | %7s %7s | %s\n", "particles", "frames", "1 thr", "p95", "raw", "p95",
                "ratio", "N thr", "p95", "goals: ratio (1 thread) <=1.5; 4000 at 1536 x 2048 on N threads <=8.3 ms");
    for (const int count : {134, 1000, 4000}) {
        auto scene = engine::Scene::create();
        auto back = engine::Sprite::createWithTexture(background);
        back->setPosition(width / 2.0f, height / 2.0f);
        back->setScale(width / 768.0f, height / 1024.0f);
        scene->addChild(back, -1);
        engine::ParticleSystem::seedRandom(5);
        const int systems = (count + engine::ParticleSystem::kMaxParticles - 1) / engine::ParticleSystem::kMaxParticles;
        std::vector<std::shared_ptr<engine::ParticleSystem>> sprays;
        for (int k = 0; k < systems; ++k) {
            engine::ParticleDescription d = *spa;
            d.maxParticles = count / systems;
            // Births fast enough that the shortest-lived particles are replaced at once: always full.
            d.emissionRate = 2.0f * d.maxParticles / std::max(0.05f, d.particleLifespan - d.particleLifespanVariance);
            auto spray = engine::ParticleSystem::createWithDescription(d);
            scene->addChild(spray, 1);
            sprays.push_back(spray);
        }
        engine::FrameComposer composer(width, height);
        RawPixman raw(width, height);
        auto step = [&](int frame) {
            for (std::size_t k = 0; k < sprays.size(); ++k) {
                sprays[k]->setPosition(width * (0.3f + 0.5f * static_cast<float>(k + 1) / (sprays.size() + 1)) +
                                           width * 0.1f * std::sin(frame * 0.05f),
                                       height * 0.7f);
                sprays[k]->update(1.0f / 60);
            }
        };
        // A second of spraying fills the sprays; then 150 frames timed.
        for (int frame = 0; frame < 60; ++frame) {
            step(frame);
            composer.compose(*scene);
        }
        raw.compose(drawListOf(*scene));  // the background's copy, as the engine's
        // Frames in turns on one thread (beside raw pixman, which is one thread: the ratio) and on
        // the pool's (the time goal).
        std::vector<double> engineMs, rawMs, threadedMs;
        for (int frame = 60; frame < 360; ++frame) {
            step(frame);
            const bool threaded = frame % 2 == 1;
            engine::WorkerPool::shared().setThreadCount(threaded ? threads : 1);
            const Clock::time_point start = Clock::now();
            composer.compose(*scene);
            const double ms = msSince(start);
            if (threaded) {
                threadedMs.push_back(ms);
                continue;
            }
            engineMs.push_back(ms);
            rawMs.push_back(raw.composeClipped(drawListOf(*scene), composer.damage()));
        }
        const double ratio = percentile(engineMs, 0.5) / std::max(1e-9, percentile(rawMs, 0.5));
        const bool timed = count == 4000 && width == 1536;
        char goal[64] = "";
        if (timed)
            std::snprintf(goal, sizeof goal, "; %d threads <=8.3 ms: %s", threads,
                          percentile(threadedMs, 0.5) <= 8.3 ? "PASS" : "MISS");
        std::printf("%-10d %6zu | %7.3f %7.3f | %7.3f %7.3f | %6.2f | %7.3f %7.3f | %s%s\n", count, engineMs.size(),
                    percentile(engineMs, 0.5), percentile(engineMs, 0.95), percentile(rawMs, 0.5),
                    percentile(rawMs, 0.95), ratio, percentile(threadedMs, 0.5), percentile(threadedMs, 0.95),
                    ratio <= 1.5 ? "PASS" : "MISS", goal);
    }
    engine::resetProcessState();
}

/// Where splitting a redraw into bands starts to pay: a damaged square of each area (over an
/// opaque background, with two translucent pictures across it, as a screen's layers are) redrawn
/// on one thread in one band and on the pool's threads in 2 to 5 bands; medians of 200 frames
/// each, in microseconds. The frame composer's least band area comes from this table.
void runBands(int width, int height) {
    engine::resetProcessState();
    engine::setLogSink([](const engine::LogLine&) {});
    auto scene = engine::Scene::create();
    auto back = engine::Sprite::createWithTexture(
        std::make_shared<engine::Texture>("bg", bench::makePicture(768, 1024, 0, 255, 1)));
    back->setPosition(width / 2.0f, height / 2.0f);
    back->setScale(width / 768.0f, height / 1024.0f);
    scene->addChild(back, -1);
    for (int k = 0; k < 2; ++k) {
        auto layer = engine::Sprite::createWithTexture(
            std::make_shared<engine::Texture>("layer", bench::makePicture(400, 500, k + 1, 160, 2)));
        layer->setPosition(width / 2.0f, height / 2.0f);
        layer->setScale(width / 400.0f, height / 500.0f);
        scene->addChild(layer, k);
    }
    // The damage: a transparent picture moved by a pixel each frame, whose box is the square.
    auto mark = engine::Sprite::createWithTexture(std::make_shared<engine::Texture>("mark", engine::Image(16, 16)));
    scene->addChild(mark, 9);
    const int pool = engine::WorkerPool::defaultThreadCount();
    std::printf("\nBands at %dx%d (us, median of 200 redraws of a damaged square; pool of %d threads):\n", width, height,
                pool);
    std::printf("%10s | %8s |", "area (px)", "1 band");
    for (int bands = 2; bands <= pool; ++bands) std::printf(" %6d b %5s |", bands, "ratio");
    std::printf("\n");
    for (const int side : {64, 128, 181, 256, 362, 512, 1024}) {
        if (side > width || side > height) continue;
        mark->setScale(side / 16.0f);
        std::printf("%10d | ", side * side);
        double one = 0;
        for (int bands = 1; bands <= pool; ++bands) {
            engine::WorkerPool::shared().setThreadCount(bands == 1 ? 1 : pool);
            engine::FrameComposer composer(width, height);
            composer.setBands(bands);
            composer.compose(*scene);
            std::vector<double> us;
            for (int frame = 0; frame < 200; ++frame) {
                mark->setPosition(width / 2.0f + static_cast<float>(frame % 2), height / 2.0f);
                const Clock::time_point start = Clock::now();
                composer.compose(*scene);
                us.push_back(msSince(start) * 1000.0);
            }
            const double m = percentile(us, 0.5);
            if (bands == 1) {
                one = m;
                std::printf("%8.1f |", m);
            } else {
                std::printf(" %8.1f %5.2f |", m, one / m);
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    engine::resetProcessState();
}

/// `screens_bench certificate`: the certificate's row of the first entries alone, entered from
/// dress-up's finish: cold (a fresh process, nothing decoded ahead; the median of 9 processes and
/// their spread), ahead (dress-up on screen for 90 frames first; the median of three medians of
/// Harness::kAheadRuns processes, and their spread), and a warm entry.
void runCertificateEntries(int width, int height) {
    char pattern[] = "/tmp/glow-certificate-bench-XXXXXX";
    const std::string dataDir = ::mkdtemp(pattern) ? pattern : "/tmp";
    Harness harness(width, height, dataDir);
    const ScreenCase& certificate = kScreens[std::size(kScreens) - 1];
    std::vector<double> cold, coldCompose, ahead, aheadCompose, warm;
    for (int run = 0; run < 9; ++run) {
        double c = 0, cc = 0, w = 0, wc = 0;
        harness.measureEntries(certificate, c, cc, w, wc);
        cold.push_back(c);
        coldCompose.push_back(cc);
        warm.push_back(w);
    }
    for (int run = 0; run < 3; ++run) {
        Row r;
        if (!harness.measureAhead(certificate, r)) {
            std::printf("certificate %4dx%-5d (not entered from dress-up's finish in this build)\n", width, height);
            break;
        }
        // Each is a median of kAheadRuns processes already; the spread is of those medians.
        ahead.push_back(r.aheadFrame);
        aheadCompose.push_back(r.aheadCompose);
    }
    auto spread = [](const std::vector<double>& v) {
        return std::pair{*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
    };
    if (ahead.size() == 3) {
        const auto [coldMin, coldMax] = spread(cold);
        const auto [aheadMin, aheadMax] = spread(ahead);
        std::printf("certificate %4dx%-5d | cold %7.2f (%.2f-%.2f) compose %6.2f | ahead %7.2f (%.2f-%.2f) compose "
                    "%6.2f | warm %6.2f\n",
                    width, height, median(cold), coldMin, coldMax, median(coldCompose), median(ahead), aheadMin,
                    aheadMax, median(aheadCompose), median(warm));
        std::fflush(stdout);
    }
    engine::resetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

/// `screens_bench entries`: each screen's entering frame coming from the screen before it, its
/// pictures decoded ahead with and without their copies made ahead, on one thread and on the
/// pool's (medians of Harness::kAheadRuns processes).
void runEntriesAhead(int width, int height) {
    char pattern[] = "/tmp/glow-entries-bench-XXXXXX";
    const std::string dataDir = ::mkdtemp(pattern) ? pattern : "/tmp";
    Harness harness(width, height, dataDir);
    std::printf("\nEntries decoded ahead at %dx%d (ms; frame / build / compose; copies: their resampled copies made "
                "ahead too; large blocks: pixel blocks of 1 MB or more that the entering frame mapped rather than\n"
                "reused):\n", width, height);
    std::printf("%-12s | %23s %23s | %23s %23s\n", "screen", "1 thr, no copies", "1 thr, copies", "N thr, no copies",
                "N thr, copies");
    for (const ScreenCase& screen : kScreens) {
        std::printf("%-12s |", screen.name);
        std::pair<int, double> made;
        double fresh = 0;
        for (int threads : {1, harness.poolThreads()}) {
            harness.setThreads(threads);
            for (bool copies : {false, true}) {
                Row r;
                if (!harness.measureAhead(screen, r, copies)) {
                    std::printf(" %23s", "(not built)");
                    continue;
                }
                std::printf(" %7.2f %7.2f %7.2f", r.aheadFrame, r.aheadBuild, r.aheadCompose);
                if (threads == 1 && !copies) made = harness.copiesHeld();
                fresh = r.aheadFreshBlocks;
            }
            std::printf(" |");
        }
        std::printf(" %d copies on entry without, %.1f MB; %.0f large blocks mapped afresh (N thr, copies)\n",
                    made.first, made.second, fresh);
        std::fflush(stdout);
    }
    harness.setThreads(1);
    engine::resetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

void runWindow(int width, int height) {
    char pattern[] = "/tmp/glow-screens-bench-XXXXXX";
    const std::string dataDir = ::mkdtemp(pattern) ? pattern : "/tmp";
    Harness harness(width, height, dataDir);
    std::vector<Row> rows;
    for (const ScreenCase& screen : kScreens) {
        Row r;
        if (!harness.measure(screen, r) || !harness.measureAhead(screen, r)) {
            std::printf("%-12s %4dx%-5d (not in this build)\n", screen.name, width, height);
            continue;
        }
        // A screen whose every button leaves it (the certificate) has no frames of its own in motion.
        char moving[64];
        if (r.movingFrames > 0)
            std::snprintf(moving, sizeof moving, "%7.2f %7.2f %7.2f %5.2f %6.2f", r.moveMedian, r.moveWorst, r.rawAtWorst,
                          r.rawAtWorst > 0 ? r.moveWorst / r.rawAtWorst : 0.0, r.firstWorst);
        else
            std::snprintf(moving, sizeof moving, "%7s %7s %7s %5s %6s", "-", "-", "-", "-", "-");
        std::printf("%-12s %4dx%-5d %s | %6.2f %6.2f %5.2f | %6.3f %5.1f%% | %6.1f %6.1f %6.2f | %6.1f "
                    "%6.1f %6.1f\n",
                    r.screen.c_str(), width, height, moving, r.full, r.rawFull,
                    r.rawFull > 0 ? r.full / r.rawFull : 0.0, r.idle, r.full > 0 ? 100.0 * r.idle / r.full : 0.0, r.warm,
                    r.cold, r.rawSwitch, r.save, r.encode, r.libpngEncode);
        std::fflush(stdout);
        rows.push_back(std::move(r));
    }
    printFairTable(rows, width, height);
    printFirstEntries(rows, width, height);
    printThreadGoals(rows, width, height, harness.poolThreads());
    runFixedCost(width, height);
    runSprays(width, height);
    engine::resetProcessState();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-12s %4dx%-5d peak RSS of this bench's run (all screens, copies and baselines): %.1f MB\n", "(bench)",
                width, height, usage.ru_maxrss / 1024.0);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

/// The demo's script (written for 768 x 1024) with every touch coordinate multiplied by `factor`,
/// so that a larger window is played through the same buttons; false when it cannot be written.
bool writeScaledScript(const std::string& to, double factor) {
    std::FILE* in = std::fopen(GLOW_PLAYTHROUGH_SCRIPT, "r");
    if (!in) return false;
    std::FILE* out = std::fopen(to.c_str(), "w");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, in)) {
        std::string text(line);
        text = text.substr(0, text.find('#'));
        char word[16] = "";
        double v[5] = {0, 0, 0, 0, 0};
        const int n = std::sscanf(text.c_str(), "%15s %lf %lf %lf %lf %lf", word, &v[0], &v[1], &v[2], &v[3], &v[4]);
        const std::string w = word;
        if ((w == "tap" || w == "down" || w == "move" || w == "up") && n >= 3) {
            std::fprintf(out, "%s %g %g", word, v[0] * factor, v[1] * factor);
            if (n >= 4) std::fprintf(out, " %g", v[2]);  // the touch id
            std::fprintf(out, "\n");
        } else if (w == "drag" && n == 6) {
            std::fprintf(out, "drag %g %g %g %g %g\n", v[0] * factor, v[1] * factor, v[2] * factor, v[3] * factor, v[4]);
        } else {
            std::fputs(line, out);
        }
    }
    std::fclose(in);
    return std::fclose(out) == 0;
}

/// Peak RSS in MB of the game playing the demo's play-through headless with `windowArgs` (a device
/// or a window size) and the script's coordinates scaled by `factor`, in a folder of its own (the
/// script writes its shots and dumps under the current folder); -1 when it fails.
double playThroughPeakRssMb(const char* windowFlag, const char* windowValue, double factor) {
    char pattern[] = "/tmp/glow-playthrough-XXXXXX";
    if (!::mkdtemp(pattern)) return -1;
    const std::string dir = pattern, data = dir + "/data", script = dir + "/playthrough.script";
    if (!writeScaledScript(script, factor)) return -1;
    const char* argv[] = {GLOW_GAME_EXE, "--headless", windowFlag,       windowValue, "--data-dir",
                          data.c_str(),  "--script",   script.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, GLOW_GAME_EXE, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    double mb = -1;
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            mb = usage.ru_maxrss / 1024.0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return mb;
}

}  // namespace

int main(int argc, char** argv) {
    // `screens_bench sprays`, `fixed` and `certificate`: that table alone, at each window size.
    if (argc > 1 && std::strcmp(argv[1], "sprays") == 0) {
        for (auto [w, h] : {std::pair{768, 1024}, std::pair{1536, 2048}, std::pair{3072, 4096}}) runSprays(w, h);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "bands") == 0) {
        for (auto [w, h] : {std::pair{768, 1024}, std::pair{1536, 2048}}) runBands(w, h);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "certificate") == 0) {
        std::printf("The certificate entered from dress-up's finish (ms, one thread; the whole entering frame):\n");
        // An optional width picks one of the sizes.
        const int only = argc > 2 ? std::atoi(argv[2]) : 0;
        for (auto [w, h] : {std::pair{768, 1024}, std::pair{1536, 2048}, std::pair{3072, 4096}})
            if (only == 0 || only == w) runCertificateEntries(w, h);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "entries") == 0) {
        // `screens_bench entries W`: that width alone.
        for (auto [w, h] : {std::pair{768, 1024}, std::pair{1536, 2048}, std::pair{3072, 4096}})
            if (argc < 3 || std::atoi(argv[2]) == w) runEntriesAhead(w, h);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "fixed") == 0) {
        for (auto [w, h] : {std::pair{768, 1024}, std::pair{1536, 2048}, std::pair{3072, 4096}}) runFixedCost(w, h);
        return 0;
    }
    std::printf("All times in ms, one thread. moving: damage-tracked frames while taps and drags play (median, worst),\n"
                "raw = raw pixman composing the worst frame's layers whole from prerotated copies, ratio = worst / raw,\n"
                "first = the worst frame of the same play's first pass, which makes the engine's resampled copies;\n"
                "full: the engine's full redraw and raw pixman's of the same layers; idle: a frame with no change and\n"
                "its share of a full redraw; switch: showing the screen until its first frame, warm and cold, with raw\n"
                "pixman's compose of its layers; snap: the snapshot PNG saved (fast encoder, file and folder synced),\n"
                "its encoding alone, and libpng's encoding of the same frame.\n\n");
    std::printf("%-12s %-10s %7s %7s %7s %5s %6s | %6s %6s %5s | %6s %6s | %6s %6s %6s | %6s %6s %6s\n", "", "",
                "moving", "", "", "", "", "full", "", "", "idle", "", "switch", "", "", "snap", "", "");
    std::printf("%-12s %-10s %7s %7s %7s %5s %6s | %6s %6s %5s | %6s %6s | %6s %6s %6s | %6s %6s %6s\n", "screen", "window",
                "median", "worst", "raw", "ratio", "first", "engine", "raw", "ratio", "frame", "/full", "warm", "cold", "raw",
                "save", "encode", "libpng");
    for (auto [w, h] : {std::pair{768, 1024}, std::pair{1536, 2048}, std::pair{3072, 4096}}) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            runWindow(w, h);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("the %dx%d run failed\n", w, h);
            return 1;
        }
    }
    std::printf("\nThe whole play-through (demo/playthrough.script, its coordinates scaled to the window, headless),\n"
                "peak RSS of the game:\n");
    bool played = true;
    struct PlayThrough {
        const char* flag;
        const char* value;
        double factor;
        int budgetMb;  // 0: none set
    };
    for (const PlayThrough& p : {PlayThrough{"--device", "ipad", 1, 128}, PlayThrough{"--device", "ipad-retina", 2, 256},
                                 PlayThrough{"--window", "3072x4096", 4, 0}}) {
        const double mb = playThroughPeakRssMb(p.flag, p.value, p.factor);
        if (mb < 0) {
            std::printf("%-12s the play-through failed (run make demo to see why)\n", p.value);
            played = false;
            continue;
        }
        if (p.budgetMb > 0)
            std::printf("%-12s %6.1f MB (budget %d MB) %s\n", p.value, mb, p.budgetMb, mb <= p.budgetMb ? "PASS" : "OVER");
        else
            std::printf("%-12s %6.1f MB (no budget set)\n", p.value, mb);
    }
    return played ? 0 : 1;
}
