// TextureCache: decodes pictures on first use and keeps one texture per name. Pictures that
// cannot load become the placeholder, logged once per name; images added by path are re-decoded
// when their file changed on disk, unless what was handed over for that very file (a snapshot just
// saved) stands in for the decode. Pictures decoded ahead become textures only when first asked
// for, so texture ids, the cache's names and failure reports come in the same order as without.
#include "engine/render/texture_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/image_codec.h"
#include "engine/render/picture_preloader.h"
#include "engine/render/pixel_order.h"
#include "engine/render/resample_cache.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

constexpr const char* kTag = "TextureCache";

}  // namespace

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;
TextureCache::TextureCache(TextureCache&&) noexcept = default;
TextureCache& TextureCache::operator=(TextureCache&&) noexcept = default;

void TextureCache::setAssetsDirectory(std::string dir) {
    if (dir != assetsDir_ && preloader_) {
        preloader_->clear();
        prefetchStamps_.clear();
    }
    assetsDir_ = std::move(dir);
}

std::shared_ptr<Texture> TextureCache::load(const std::string& name, const std::string& path) {
    if (name.empty()) return adopt(name, path, std::nullopt, "no picture name");
    std::string reason;
    std::optional<Image> image = decodeImageFile(path, &reason);
    return adopt(name, path, std::move(image), reason);
}

std::shared_ptr<Texture> TextureCache::adopt(const std::string& name, const std::string& path,
                                             std::optional<Image> image, const std::string& error) {
    if (image) return std::make_shared<Texture>(name, std::move(*image));
    log(LogLevel::Warn, kTag, "cannot load picture \"%s\" (%s): %s; showing a placeholder", name.c_str(),
        path.c_str(), error.c_str());
    return Texture::placeholder(name);
}

std::shared_ptr<Texture> TextureCache::takePrefetched(const std::string& name, const std::string& path) {
    if (!preloader_) return nullptr;
    std::optional<PicturePreloader::Decoded> decoded = preloader_->take(name);
    auto stamp = prefetchStamps_.find(name);
    const bool sameFile = stamp != prefetchStamps_.end() && stamp->second == fileStampOf(path);
    if (stamp != prefetchStamps_.end()) prefetchStamps_.erase(stamp);
    // A file rewritten since its decode was asked for (a stand-in replaced by the real picture)
    // is decoded again.
    // So is one decoded in another channel order than the pictures made now.
    if (!decoded || decoded->path != path || !sameFile || decoded->order != pixelOrder()) return nullptr;
    std::shared_ptr<Texture> texture = adopt(name, path, std::move(decoded->image), decoded->error);
    // The copies made ahead go to the texture's resample cache, which draws its first frame from them.
    if (!texture->isPlaceholder() && decoded->copies) ResampleCache::adopt(*texture, *decoded->copies, copyBudget_);
    return texture;
}

void TextureCache::prefetch(const std::vector<std::string>& pictureNames) {
    std::vector<PictureAhead> pictures;
    for (const std::string& name : pictureNames) pictures.push_back({name, {}});
    prefetch(pictures, 0, 0);
}

void TextureCache::prefetch(const std::vector<PictureAhead>& pictures, int frameWidth, int frameHeight) {
    std::vector<PicturePreloader::Request> requests;
    std::map<std::string, FileStamp> stamps;
    const std::size_t budget = ResampleCache::budgetFor(frameWidth, frameHeight);
    for (const PictureAhead& picture : pictures) {
        const std::string& name = picture.name;
        if (name.empty() || entries_.count(name) != 0 || failed_.count(name) != 0 || !staysInsideFolder(name)) continue;
        std::string path = joinPath(assetsDir_, name);
        auto kept = prefetchStamps_.find(name);
        stamps[name] = kept != prefetchStamps_.end() ? kept->second : fileStampOf(path);
        requests.push_back({name, std::move(path), picture.scales, picture.scales.empty() ? 0 : budget});
    }
    copyBudget_ = budget;
    if (!preloader_) {
        if (requests.empty()) return;
        preloader_ = std::make_unique<PicturePreloader>();
    }
    preloader_->prefetch(std::move(requests));
    prefetchStamps_ = std::move(stamps);
}

std::vector<std::string> TextureCache::prefetchedNames() const {
    return preloader_ ? preloader_->heldNames() : std::vector<std::string>{};
}

std::size_t TextureCache::prefetchedBytes() const { return preloader_ ? preloader_->heldBytes() : 0; }

void TextureCache::waitForPrefetch() {
    if (preloader_) preloader_->waitUntilIdle();
}

void TextureCache::usePreloader(std::unique_ptr<PicturePreloader> preloader) {
    preloader_ = std::move(preloader);
    prefetchStamps_.clear();
}

std::shared_ptr<Texture> TextureCache::getTexture(const std::string& pictureName) {
    if (auto it = entries_.find(pictureName); it != entries_.end()) return it->second.texture;
    std::string path = joinPath(assetsDir_, pictureName);
    std::shared_ptr<Texture> texture;
    if (failed_.count(pictureName) != 0) {
        // Already reported; a picture that was missing stays missing for the run.
        texture = Texture::placeholder(pictureName);
    } else if (!staysInsideFolder(pictureName)) {
        // Picture names come from files too (a particle description's texture); "../" must not
        // reach files outside the assets folder.
        log(LogLevel::Warn, kTag, "picture name \"%s\" leads out of the assets folder; showing a placeholder",
            pictureName.c_str());
        texture = Texture::placeholder(pictureName);
        failed_.insert(pictureName);
    } else {
        texture = takePrefetched(pictureName, path);
        if (!texture) texture = load(pictureName, path);
        if (texture->isPlaceholder()) failed_.insert(pictureName);
    }
    entries_[pictureName] = Entry{texture, {}};
    return texture;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& path) {
    const FileStamp stamp = fileStampOf(path);
    auto it = entries_.find(path);
    if (it != entries_.end() && it->second.stamp == stamp) {
        // The texture already shows this very file: pixels handed over for it add nothing.
        if (handedOver_ && handedOver_->path == path) handedOver_.reset();
        return it->second.texture;
    }
    // New or changed on disk: decode afresh. Sprites that hold the old texture keep showing it.
    std::shared_ptr<Texture> texture = takeHandedOver(path, stamp);
    if (!texture) texture = load(path, path);
    entries_[path] = Entry{texture, stamp};
    return texture;
}

void TextureCache::handOver(SavedPicture picture) { handedOver_ = std::move(picture); }

std::string TextureCache::handedOverPath() const { return handedOver_ ? handedOver_->path : std::string{}; }

std::shared_ptr<Texture> TextureCache::takeHandedOver(const std::string& path, const FileStamp& stamp) {
    if (!handedOver_ || handedOver_->path != path) return nullptr;
    std::optional<SavedPicture> picture = std::move(handedOver_);
    handedOver_.reset();
    // Only the very file the pixels were written as, still as it was written, and one the
    // decoder would read at all: anything else is decoded, with the failures it reports.
    if (stamp.fileSize < 0 || !(picture->stamp == stamp) || picture->order != pixelOrder() ||
        static_cast<unsigned long long>(stamp.fileSize) > kMaxPictureFileBytes || picture->image.empty())
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    ::close(fd);
    auto texture = std::make_shared<Texture>(path, std::move(picture->image));
    // The copies made from these pixels when they were kept: the first frame that shows them
    // draws from these instead of making them.
    if (picture->copies) ResampleCache::adopt(*texture, *picture->copies, picture->copyBudget);
    return texture;
}

std::optional<PictureSize> TextureCache::pictureSize(const std::string& pictureName) const {
    if (auto it = entries_.find(pictureName); it != entries_.end()) {
        const Texture& texture = *it->second.texture;
        if (texture.isPlaceholder()) return std::nullopt;
        return PictureSize{texture.width(), texture.height()};
    }
    if (pictureName.empty() || failed_.count(pictureName) != 0 || !staysInsideFolder(pictureName)) return std::nullopt;
    return readPictureSize(joinPath(assetsDir_, pictureName));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture.use_count() == 1)
            it = entries_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAll() {
    entries_.clear();
    handedOver_.reset();
    failed_.clear();
    if (preloader_) preloader_->clear();
    prefetchStamps_.clear();
}

bool TextureCache::contains(const std::string& name) const { return entries_.count(name) != 0; }

std::vector<std::string> TextureCache::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;  // std::map keeps them sorted
}

}  // namespace engine
