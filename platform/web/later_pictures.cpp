// The pictures that come after the first frame: waiting for them, and taking them in place.
#include "platform/web/later_pictures.h"

#include <fstream>
#include <memory>
#include <optional>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace platform {

namespace {
constexpr const char* kTag = "web";
}

// A missing file simply yields no lines, which leaves nothing pending. Carriage returns are
// stripped so that a list with Windows line ends still matches the cache's names; blank lines are
// dropped and the set merges duplicates.
LaterPictures::LaterPictures(const std::string& listPath) {
    std::ifstream in(listPath);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names_.insert(line);
    }
    pending_ = !names_.empty();
}

bool LaterPictures::gameWaits(const engine::TextureCache& cache) const {
    if (!pending_) return false;
    // One cached name is enough to wait; pictures the game has not asked for hold nothing up.
    for (const std::string& name : names_) {
        if (cache.contains(name)) return true;
    }
    return false;
}

int LaterPictures::arrived(engine::TextureCache& cache) {
    if (!pending_) return 0;
    // Cleared before any decoding, so the wait ends even if a picture fails below, and a second
    // call returns 0.
    pending_ = false;
    int taken = 0;
    for (const std::string& name : names_) {
        if (!cache.contains(name)) continue;
        const std::shared_ptr<engine::Texture> texture = cache.getTexture(name);
        std::string reason;
        std::optional<engine::Image> image =
            engine::decodeImageFile(engine::joinPath(cache.assetsDirectory(), name), &reason);
        if (!image) {
            engine::log(engine::LogLevel::Warn, kTag, "picture %s arrived unreadable (%s)", name.c_str(), reason.c_str());
            continue;
        }
        // The stand-in had the picture's size, so everything laid out around it stays right.
        if (image->width != texture->width() || image->height != texture->height()) {
            engine::log(engine::LogLevel::Warn, kTag, "picture %s arrived at %dx%d, not its stand-in's %dx%d",
                        name.c_str(), image->width, image->height, texture->width(), texture->height());
            continue;
        }
        // The pixels go into the shared texture object itself, so its holders need no new pointer.
        // The change is announced only once the new pixels are in.
        texture->mutableImage() = std::move(*image);
        texture->pixelsChanged();
        ++taken;
    }
    // With 5 names listed, 3 cached and 1 of those unreadable, this logs 5 and 2.
    engine::logDebug(kTag, "%zu later pictures arrived, %d of them already in use", names_.size(), taken);
    return taken;
}

}  // namespace platform
