// Resampled copies of a texture, made with pixman (bilinear, edges padded so a scaled picture
// keeps crisp borders) and kept only for keys asked for more than once.
#include "engine/render/resample_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/base/large_block_pool.h"
#include "engine/base/worker_pool.h"

namespace engine {
namespace {

void releasePooledPixels(pixman_image_t* image, void* pixels) {
    const auto bytes = static_cast<std::size_t>(pixman_image_get_stride(image)) * pixman_image_get_height(image);
    LargeBlockPool::shared().release(static_cast<uint8_t*>(pixels), bytes);
}

/// A w x h copy whose pixels are not cleared, from the large block pool and given back to it when
/// pixman drops the image: a window-sized copy freed with one screen serves the next one's.
pixman_image_t* createUnclearedCopy(int w, int h) {
    if (w <= 0 || h <= 0) return pixman_image_create_bits_no_clear(kPixmanFormat, w, h, nullptr, 0);
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    uint8_t* pixels = LargeBlockPool::shared().allocate(bytes, false);
    if (!pixels) return nullptr;
    pixman_image_t* image =
        pixman_image_create_bits_no_clear(kPixmanFormat, w, h, reinterpret_cast<uint32_t*>(pixels), w * 4);
    if (!image) {
        LargeBlockPool::shared().release(pixels, bytes);
        return nullptr;
    }
    pixman_image_set_destroy_function(image, releasePooledPixels, pixels);
    return image;
}

}  // namespace

pixman_image_t* createPixmanView(const Image& image, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || image.pixels.empty()) return nullptr;
    // pixman only reads a source image; the cast does not lead to writes.
    auto* base = const_cast<uint8_t*>(image.pixels.data()) +
                 (static_cast<std::size_t>(y) * image.width + x) * 4;
    return pixman_image_create_bits(kPixmanFormat, w, h, reinterpret_cast<uint32_t*>(base), image.width * 4);
}

ResampleCache::ResampleCache(const Texture& texture, std::optional<bool> knownOpaque) : texture_(texture) {
    // Pixels changed in place (a render target) are looked at again after every change, and a
    // painted target is seldom opaque: it is blended, which gives opaque pixels unchanged anyway,
    // rather than scanned whole each frame it is painted in.
    opaque_ = texture.version() == 0 && (knownOpaque ? *knownOpaque : isOpaque(texture.image()));
}

bool ResampleCache::isOpaque(const Image& image) {
    const auto& px = image.pixels;
    if (px.empty()) return false;
    // Alpha is the last byte of each pixel in either order. The alphas of a block are ANDed
    // together a word at a time (a loop the compiler vectorises), so a window-sized opaque picture
    // costs a pass at memory speed, and a translucent one stops within a block of its first
    // translucent pixel.
    constexpr std::size_t kBlockPixels = 4096;
    const std::size_t count = px.size() / 4;
    for (std::size_t start = 0; start < count; start += kBlockPixels) {
        const std::size_t end = std::min(count, start + kBlockPixels);
        uint32_t all = 0xffffffffu;
        for (std::size_t i = start; i < end; ++i) {
            uint32_t word;
            std::memcpy(&word, px.data() + i * 4, 4);
            all &= word;
        }
        uint8_t bytes[4];
        std::memcpy(bytes, &all, 4);
        if (bytes[3] != 255) return false;
    }
    return true;
}

ResampleCache::~ResampleCache() {
    for (auto& e : entries_)
        if (e.image) pixman_image_unref(e.image);
}

ResampleCache& ResampleCache::of(const Texture& texture) {
    if (auto* data = dynamic_cast<ResampleCache*>(texture.rendererData())) return *data;
    auto fresh = std::make_unique<ResampleCache>(texture);
    auto* raw = fresh.get();
    texture.setRendererData(std::move(fresh));
    return *raw;
}

std::size_t ResampleCache::variantCount() const { return built_; }

std::size_t ResampleCache::variantBytes() const {
    std::size_t total = 0;
    for (const Entry& e : entries_)
        if (e.image) total += e.bytes();
    return total;
}

std::size_t ResampleCache::budgetFor(int width, int height) {
    const std::size_t screen =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4;
    return std::max(kByteBudget, kScreenCopies * screen);
}

pixman_image_t* ResampleCache::variant(const VariantKey& key, std::size_t byteBudget) {
    const std::size_t bytes = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height) * 4;
    if (bytes > byteBudget) return nullptr;
    ++clock_;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries_.end() && firstLookAt(key)) {
        entries_.push_back(Entry{key, nullptr, clock_, 0});
        it = entries_.end() - 1;
    } else if (it == entries_.end()) {
        // First sight of this key: remember it, forgetting the oldest unbuilt request if needed.
        std::size_t candidates = entries_.size() - variantCount();
        if (candidates >= kMaxCandidates) {
            auto oldest = entries_.end();
            for (auto e = entries_.begin(); e != entries_.end(); ++e)
                if (!e->image && (oldest == entries_.end() || e->lastUse < oldest->lastUse)) oldest = e;
            // The order of entries means nothing (keys are unique, ages are clock values): the
            // last one takes the forgotten one's place, sparing a shift of the whole list on
            // every particle's request.
            if (oldest != entries_.end()) {
                *oldest = entries_.back();
                entries_.pop_back();
            }
        }
        entries_.push_back(Entry{key, nullptr, clock_, 1});
        return nullptr;
    }
    it->lastUse = clock_;
    ++it->requests;
    if (it->image) return it->image;

    // Make room: drop the least recently used copies while over the count or the byte budget.
    while (variantCount() > 0 &&
           (variantCount() >= kMaxVariants || variantBytes() + it->bytes() > byteBudget)) {
        auto oldest = entries_.end();
        for (auto e = entries_.begin(); e != entries_.end(); ++e)
            if (e->image && (oldest == entries_.end() || e->lastUse < oldest->lastUse)) oldest = e;
        pixman_image_unref(oldest->image);
        --built_;
        // Erasing invalidates `it` when it sits after `oldest`; find the entry again.
        entries_.erase(oldest);
        it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    }
    it->image = renderVariant(texture_, key);
    ++built_;
    return it->image;
}

bool ResampleCache::firstLookAt(const VariantKey& key) const {
    // Pixels changed in place (the cache is made afresh after every change): a render target,
    // drawn once per change, would pay for a copy per frame it is painted in.
    if (texture_.version() != 0) return false;
    return std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.key.srcX == key.srcX && e.key.srcY == key.srcY && e.key.srcW == key.srcW && e.key.srcH == key.srcH;
    });
}

bool setSampling(pixman_image_t* src, const VariantKey& key) {
    pixman_f_transform f;
    if (key.transformed) {
        const double* m = key.linear;
        pixman_f_transform fwd{{{m[0], m[2], m[4]}, {m[1], m[3], m[5]}, {0, 0, 1}}};
        if (!pixman_f_transform_invert(&f, &fwd)) return false;
    } else {
        // Copy pixel (i, j) samples the source at the matching point of the source rect; mirrored
        // copies count from the far edge.
        const double kx = static_cast<double>(key.srcW) / key.width;
        const double ky = static_cast<double>(key.srcH) / key.height;
        pixman_f_transform_init_identity(&f);
        f.m[0][0] = key.mirrorX ? -kx : kx;
        f.m[0][2] = key.mirrorX ? key.srcW : 0.0;
        f.m[1][1] = key.mirrorY ? -ky : ky;
        f.m[1][2] = key.mirrorY ? key.srcH : 0.0;
    }
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(src, &t);
    const bool unit = !key.transformed && key.width == key.srcW && key.height == key.srcH;
    pixman_image_set_filter(src, unit ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // A scaled picture keeps crisp borders; corners outside a rotated one stay transparent.
    pixman_image_set_repeat(src, key.transformed ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);
    return true;
}

pixman_image_t* ResampleCache::renderVariant(const Texture& texture, const VariantKey& key) {
    return renderVariant(texture.image(), key);
}

pixman_image_t* ResampleCache::renderVariant(const Image& image, const VariantKey& key, bool inBands) {
    // Every pixel is written by the SRC composite, so the image is not cleared first: at window
    // size that pass costs about as much as the resampling.
    return renderInto(image, key, createUnclearedCopy(key.width, key.height), inBands);
}

std::optional<VariantKey> wholePictureKey(int width, int height, double scaleX, double scaleY) {
    // As PixmanCanvas::prepare works it out: the scale in double precision from the transform's
    // floats, the copy's size rounded from it.
    const double sx = std::fabs(scaleX), sy = std::fabs(scaleY);
    const int vw = static_cast<int>(std::lround(sx * width)), vh = static_cast<int>(std::lround(sy * height));
    if (width <= 0 || height <= 0 || vw <= 0 || vh <= 0 || (vw == width && vh == height)) return std::nullopt;
    return VariantKey{0, 0, width, height, vw, vh, sx, sy, false, false, kWhite, false, {}};
}

double stretchedScale(int pictureSide, float contentSide, float nodeScale) {
    // As the quad's placement multiplies it out: the content over the source rect (the picture's
    // side as a float), in double precision, times the transform's float.
    const double stretch = static_cast<double>(contentSide) / static_cast<double>(static_cast<float>(pictureSide));
    return static_cast<double>(nodeScale) * stretch;
}

bool ResampleCache::adopt(const VariantKey& key, pixman_image_t* copy, std::size_t byteBudget) {
    const std::size_t bytes = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height) * 4;
    const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (!copy || known || texture_.version() != 0 || variantCount() >= kMaxVariants ||
        variantBytes() + bytes > byteBudget) {
        if (copy) pixman_image_unref(copy);
        return false;
    }
    // Kept as the first request would have left it, so the request that finds it counts as that.
    entries_.push_back(Entry{key, copy, clock_, 0});
    ++built_;
    return true;
}

void ResampleCache::adopt(CopiesAhead& ahead, std::size_t byteBudget) {
    for (CopiesAhead::Copy& copy : ahead.copies) adopt(copy.key, std::exchange(copy.image, nullptr), byteBudget);
    ahead.copies.clear();
}

void ResampleCache::adopt(const Texture& texture, CopiesAhead& ahead, std::size_t byteBudget) {
    ResampleCache* cache = dynamic_cast<ResampleCache*>(texture.rendererData());
    if (!cache) {
        auto fresh = std::make_unique<ResampleCache>(texture, ahead.opaque);
        cache = fresh.get();
        texture.setRendererData(std::move(fresh));
    }
    cache->adopt(ahead, byteBudget);
}

CopiesAhead::~CopiesAhead() {
    for (Copy& copy : copies)
        if (copy.image) pixman_image_unref(copy.image);
}

void CopiesAhead::add(const Image& image, double scaleX, double scaleY, std::size_t byteBudget, bool inBands) {
    if (!opaque) opaque = ResampleCache::isOpaque(image);
    const std::optional<VariantKey> key = wholePictureKey(image.width, image.height, scaleX, scaleY);
    if (!key || std::any_of(copies.begin(), copies.end(), [&](const Copy& c) { return c.key == *key; })) return;
    const std::size_t size = static_cast<std::size_t>(key->width) * static_cast<std::size_t>(key->height) * 4;
    if (bytes() + size > byteBudget) return;
    // Off the composing thread, on this thread alone: the pool is the frames'.
    copies.push_back({*key, ResampleCache::renderVariant(image, *key, inBands)});
}

std::size_t CopiesAhead::bytes() const {
    std::size_t total = 0;
    for (const Copy& c : copies)
        total += static_cast<std::size_t>(c.key.width) * static_cast<std::size_t>(c.key.height) * 4;
    return total;
}

std::vector<VariantKey> heldCopyKeys(const Texture& texture) { return ResampleCache::of(texture).heldKeys(); }

std::vector<VariantKey> ResampleCache::heldKeys() const {
    std::vector<const Entry*> held;
    for (const Entry& e : entries_)
        if (e.image) held.push_back(&e);
    std::stable_sort(held.begin(), held.end(), [](const Entry* a, const Entry* b) { return a->lastUse < b->lastUse; });
    std::vector<VariantKey> keys;
    for (const Entry* e : held) keys.push_back(e->key);
    return keys;
}

pixman_image_t* ResampleCache::renderVariantInto(const Texture& texture, const VariantKey& key,
                                                 std::vector<uint32_t>& storage) {
    const std::size_t pixels = static_cast<std::size_t>(std::max(key.width, 0)) * std::max(key.height, 0);
    if (storage.size() < pixels) storage.resize(pixels);
    return renderInto(texture.image(), key,
                      pixman_image_create_bits_no_clear(kPixmanFormat, key.width, key.height, storage.data(),
                                                        key.width * 4));
}

pixman_image_t* ResampleCache::renderInto(const Image& image, const VariantKey& key, pixman_image_t* out,
                                          bool inBands) {
    pixman_image_t* src = createPixmanView(image, key.srcX, key.srcY, key.srcW, key.srcH);
    if (!src || !out || !setSampling(src, key)) {
        // Nothing to sample: a transparent copy.
        if (out) std::memset(pixman_image_get_data(out), 0, static_cast<std::size_t>(pixman_image_get_stride(out)) * key.height);
        if (src) pixman_image_unref(src);
        return out;
    }

    pixman_image_t* mask = nullptr;
    if (key.tint != kWhite) {
        // SRC through a component-alpha mask multiplies each colour channel by the tint and
        // leaves alpha alone: a premultiplied tint.
        pixman_color_t c = pixmanColor(static_cast<uint16_t>(key.tint.r * 257), static_cast<uint16_t>(key.tint.g * 257),
                                       static_cast<uint16_t>(key.tint.b * 257), 0xffff);
        mask = pixman_image_create_solid_fill(&c);
        pixman_image_set_component_alpha(mask, 1);
    }
    const long long area = static_cast<long long>(key.width) * key.height;
    const int bands =
        inBands ? static_cast<int>(std::clamp<long long>(area / kMinBandArea, 1, WorkerPool::shared().threadCount())) : 1;
    if (bands == 1) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, mask, out, 0, 0, 0, 0, 0, 0, key.width, key.height);
    } else {
        // A large copy (a background resampled to the window) is made in bands of rows at once.
        // Each band is the same composite clipped to its rows, so every pixel is computed as in
        // one composite. The shared source and mask have their properties worked out here first
        // (pixman writes them at an image's first composite), so the bands only read them.
        pixman_image_composite32(PIXMAN_OP_DST, src, mask, out, 0, 0, 0, 0, 0, 0, 0, 0);
        uint32_t* bits = pixman_image_get_data(out);
        const int stride = pixman_image_get_stride(out);
        WorkerPool::shared().run(bands, [&](int k) {
            const int top = static_cast<int>(static_cast<long long>(key.height) * k / bands);
            const int bottom = static_cast<int>(static_cast<long long>(key.height) * (k + 1) / bands);
            if (bottom <= top) return;
            pixman_image_t* rows = pixman_image_create_bits_no_clear(kPixmanFormat, key.width, key.height, bits, stride);
            pixman_region32_t clip;
            pixman_region32_init_rect(&clip, 0, top, static_cast<unsigned>(key.width), static_cast<unsigned>(bottom - top));
            pixman_image_set_clip_region32(rows, &clip);
            pixman_region32_fini(&clip);
            pixman_image_composite32(PIXMAN_OP_SRC, src, mask, rows, 0, 0, 0, 0, 0, 0, key.width, key.height);
            pixman_image_unref(rows);
        });
    }
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
    return out;
}

}  // namespace engine
