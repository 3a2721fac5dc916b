// Texture: a named, decoded picture, and the magenta checker shown for pictures that cannot load.
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>

#include "engine/render/pixel_order.h"

namespace engine {

namespace {
// Shared by all textures, possibly across threads: the atomic increment alone makes ids distinct,
// so relaxed ordering is enough.
std::atomic<uint64_t> nextTextureId{1};
}  // namespace

Texture::Texture(std::string name, Image image)
    : name_(std::move(name)), image_(std::move(image)), id_(nextTextureId.fetch_add(1, std::memory_order_relaxed)) {}

namespace {
/// Changes remembered: a frame sees a handful (a few brush stamps), so this reaches back many frames.
constexpr std::size_t kChangesKept = 64;
}  // namespace

void Texture::pixelsChanged() { pixelsChanged({0, 0, image_.width, image_.height}); }

void Texture::pixelsChanged(PixelBox changed) {
    // Destroys any attached ResampleCache and its copies, so references to it must not be kept
    // across this call.
    rendererData_.reset();
    ++version_;
    // Dropping the oldest box leaves version_ counting on, which is how changedSince notices that
    // history is missing.
    if (changes_.size() == kChangesKept) changes_.erase(changes_.begin());
    changes_.push_back(changed);
}

std::optional<PixelBox> Texture::changedSince(uint64_t version) const {
    if (version >= version_) return PixelBox{};
    const uint64_t newer = version_ - version;
    // With version_ 70 and 64 boxes kept, version 6 can still be answered, but version 5 needs 65
    // boxes.
    if (newer > changes_.size()) return std::nullopt;
    PixelBox all;
    // The newest boxes are at the back: with 5 kept and 2 newer, k runs over 3 and 4.
    for (std::size_t k = changes_.size() - newer; k < changes_.size(); ++k) {
        const PixelBox& b = changes_[k];
        // An empty box's coordinates would otherwise stretch the union.
        if (b.empty()) continue;
        all = all.empty() ? b
                          : PixelBox{std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
                                     std::max(all.bottom, b.bottom)};
    }
    return all;
}

std::shared_ptr<Texture> Texture::placeholder(const std::string& name) {
    constexpr int kSide = 64;
    constexpr int kSquare = 8;
    Image checker(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        uint8_t* p = checker.row(y);
        for (int x = 0; x < kSide; ++x, p += 4) {
            // Pixel (8, 0) gives 1 + 0, odd, so black; (8, 8) gives 2, so magenta.
            const bool magenta = ((x / kSquare) + (y / kSquare)) % 2 == 0;
            storePixel(p, magenta ? 255 : 0, 0, magenta ? 255 : 0, 255);
        }
    }
    auto texture = std::make_shared<Texture>(name, std::move(checker));
    // TextureCache reads this flag to record the name as failed.
    texture->placeholder_ = true;
    return texture;
}

}  // namespace engine
