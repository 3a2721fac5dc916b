// Texture: a named, decoded picture, and the magenta checker shown for pictures that cannot load.
#include "engine/render/texture.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextTextureId{1};
}  // namespace

Texture::Texture(std::string name, Image image)
    : name_(std::move(name)), image_(std::move(image)), id_(nextTextureId.fetch_add(1, std::memory_order_relaxed)) {}

std::shared_ptr<Texture> Texture::placeholder(const std::string& name) {
    constexpr int kSide = 64;
    constexpr int kSquare = 8;
    Image checker(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        uint8_t* p = checker.row(y);
        for (int x = 0; x < kSide; ++x, p += 4) {
            const bool magenta = ((x / kSquare) + (y / kSquare)) % 2 == 0;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    auto texture = std::make_shared<Texture>(name, std::move(checker));
    texture->placeholder_ = true;
    return texture;
}

}  // namespace engine
