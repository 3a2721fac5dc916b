// Renderer-side data of a texture: whether it is opaque, and resampled copies of it (scaled,
// mirrored, tinted) that the compositor draws untransformed when a picture keeps one scale. Lives
// in the texture's RendererData slot, so the copies go when the texture goes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <pixman.h>

#include "engine/base/color.h"
#include "engine/render/image.h"
#include "engine/render/pixel_order.h"
#include "engine/render/texture.h"
#include "engine/render/variant_key.h"

namespace engine {

/// The pixman format the compositor hands our pixels to, in either pixel order. Every operator and
/// filter it uses treats the colour channels alike, so declaring R, G, B, A bytes as a8r8g8b8 (red
/// and blue swapped in pixman's eyes) gives the same pixels, and pixman's fastest paths exist for
/// that format (for a8b8g8r8 rotated bilinear drawing falls back to a generic path several times
/// slower). B, G, R, A bytes are a8r8g8b8 as they are. Colours handed to pixman follow the order:
/// see `pixmanColor`.
inline constexpr pixman_format_code_t kPixmanFormat = PIXMAN_a8r8g8b8;

/// A pixman colour for the current pixel order (0..65535 each).
inline pixman_color_t pixmanColor(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    return pixelOrder() == PixelOrder::Rgba ? pixman_color_t{b, g, r, a} : pixman_color_t{r, g, b, a};
}

/// A pixman view of a rect of an image's pixels (no copy); null for an empty rect.
pixman_image_t* createPixmanView(const Image& image, int x, int y, int w, int h);

/// Makes `src` (a view of the key's source rect) sample as the copy for `key` does, so drawing
/// directly and drawing the copy give the same pixels. Axis-aligned keys: destination pixel (i, j)
/// of the `width` x `height` copy, edges padded. Transformed keys: `linear` maps source-rect pixels
/// onto destination pixels, outside transparent. False (nothing set) for a singular transform.
bool setSampling(pixman_image_t* src, const VariantKey& key);

/// Resampled copies of one picture made ahead from its decoded pixels, before its texture exists,
/// for the texture's cache to adopt (ResampleCache::adopt). Releases what was not adopted.
struct CopiesAhead {
    struct Copy {
        VariantKey key;
        pixman_image_t* image = nullptr;
    };
    std::vector<Copy> copies;
    /// Whether every pixel of the picture is opaque, worked out with the first copy asked for:
    /// a window-sized picture takes as long to look through as to resample, so the frame that
    /// adopts the copies does not do it again.
    std::optional<bool> opaque;

    CopiesAhead() = default;
    ~CopiesAhead();
    CopiesAhead(const CopiesAhead&) = delete;
    CopiesAhead& operator=(const CopiesAhead&) = delete;
    /// Makes the copy of the whole of `image` drawn at `scaleX` x `scaleY` (see
    /// wholePictureKey), unless it needs none, is made already, or would take the
    /// copies past `byteBudget` bytes together. In bands on the frames' worker pool when `inBands`
    /// (only where the frames cannot be composing meanwhile), else on this thread alone.
    void add(const Image& image, double scaleX, double scaleY, std::size_t byteBudget, bool inBands = false);
    std::size_t bytes() const;
};

class ResampleCache : public Texture::RendererData {
public:
    /// Copies kept per texture (many sprites may share one small picture at different rotations),
    /// the least bytes they may take together (a larger copy is never made: such a picture is
    /// drawn directly), and how many recent requests are remembered.
    static constexpr std::size_t kMaxVariants = 32;
    static constexpr std::size_t kByteBudget = 16u << 20;
    /// How many copies the size of the picture drawn into each texture may keep: a screen's
    /// background resampled to a large window is one screen-sized copy, and must fit.
    static constexpr std::size_t kScreenCopies = 2;
    static constexpr std::size_t kMaxCandidates = 32;
    /// Copies of at least twice this many pixels are made in bands on the worker pool's threads
    /// (the frame composer's least band area, measured the same way).
    static constexpr long long kMinBandArea = 128 * 1024;

    /// `knownOpaque`: whether the texture's pixels are all opaque, when that was worked out
    /// already (from the pixels it was made of); else they are looked through now.
    explicit ResampleCache(const Texture& texture, std::optional<bool> knownOpaque = std::nullopt);
    ~ResampleCache() override;
    ResampleCache(const ResampleCache&) = delete;
    ResampleCache& operator=(const ResampleCache&) = delete;

    /// The cache attached to `texture`, made on first use.
    static ResampleCache& of(const Texture& texture);

    /// Every pixel has alpha 255 (false for pixels changed in place, which are not looked at).
    bool isOpaque() const { return opaque_; }

    /// The copy for `key`, or null when the picture should be sampled directly this time. A copy is
    /// made on the first request when it is the first way this part of the picture is ever drawn
    /// (the scale a picture is first shown at is the one it nearly always keeps: a screen's
    /// background, a card), and otherwise on the second request of a key, so animated scales and
    /// pictures whose pixels change (render targets) never pay for copies they would not reuse.
    /// `byteBudget` is what this texture's copies may take together (see budgetFor).
    pixman_image_t* variant(const VariantKey& key, std::size_t byteBudget = kByteBudget);
    /// The budget per texture when drawing into a picture of `width` x `height` pixels: room for
    /// kScreenCopies copies of that size, and never less than kByteBudget.
    static std::size_t budgetFor(int width, int height);
    std::size_t variantCount() const;

    /// Renders the copy described by `key` from `texture` into a new pixman image.
    static pixman_image_t* renderVariant(const Texture& texture, const VariantKey& key);
    /// The same copy rendered from a picture's decoded pixels before its texture exists (a copy made
    /// ahead): exactly the bytes renderVariant makes from the texture of those pixels. Off the
    /// composing thread `inBands` is false: the copy is made on the calling thread alone (bands give
    /// the same pixels), leaving the pool to the frames.
    static pixman_image_t* renderVariant(const Image& image, const VariantKey& key, bool inBands = true);

    /// Takes a copy made ahead for `key` (one reference; the cache owns it either way) as if this
    /// cache had made it at the key's first request: the next request of `key` returns it. Refused
    /// (and released) when the key is already known, the pixels changed since the copy was made
    /// from them, or it would not fit `byteBudget` with the copies held, nor the copy count.
    bool adopt(const VariantKey& key, pixman_image_t* copy, std::size_t byteBudget);
    /// Adopts each of `ahead`'s copies (see above), leaving it empty.
    void adopt(CopiesAhead& ahead, std::size_t byteBudget);
    /// The same for a texture just made from the pixels `ahead` was made from: its cache, made now
    /// unless it has one, takes the opacity `ahead` worked out instead of looking again.
    static void adopt(const Texture& texture, CopiesAhead& ahead, std::size_t byteBudget);
    /// Every pixel of `image` has alpha 255 (false for none).
    static bool isOpaque(const Image& image);
    /// The keys of the copies held, oldest first.
    std::vector<VariantKey> heldKeys() const;
    /// The same copy rendered into `storage` (grown as needed, kept by the caller for the next
    /// one): a new pixman image over it, to unref before `storage` changes.
    static pixman_image_t* renderVariantInto(const Texture& texture, const VariantKey& key,
                                             std::vector<uint32_t>& storage);

private:
    /// Renders the copy for `key` into `out` (which it returns).
    static pixman_image_t* renderInto(const Image& image, const VariantKey& key, pixman_image_t* out,
                                      bool inBands = true);
    struct Entry {
        VariantKey key;
        pixman_image_t* image = nullptr;
        uint64_t lastUse = 0;
        int requests = 0;
        std::size_t bytes() const { return static_cast<std::size_t>(key.width) * key.height * 4; }
    };
    std::size_t variantBytes() const;
    /// No key for this source rect was asked for yet, and the pixels never changed.
    bool firstLookAt(const VariantKey& key) const;
    const Texture& texture_;
    bool opaque_ = false;
    uint64_t clock_ = 0;
    std::vector<Entry> entries_;
    std::size_t built_ = 0;  // entries with a copy
};

}  // namespace engine
