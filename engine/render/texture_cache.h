// TextureCache: one texture per picture name, loaded from the assets folder on first use, or
// decoded ahead of it (PicturePreloader) when the owner knows which pictures come next.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/file_stamp.h"
#include "engine/render/image.h"
#include "engine/render/image_codec.h"
#include "engine/render/saved_picture.h"
#include "engine/render/picture_preloader.h"

namespace engine {

class Texture;

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(TextureCache&&) noexcept;
    TextureCache& operator=(TextureCache&&) noexcept;

    /// Folder that picture names are looked up in. Drops whatever was decoded ahead.
    void setAssetsDirectory(std::string dir);
    const std::string& assetsDirectory() const { return assetsDir_; }

    /// The texture of an asset picture; a missing or corrupt file, or a name that leads out of the
    /// assets folder, gives the placeholder texture (cached under that name) and one log line naming it.
    std::shared_ptr<Texture> getTexture(const std::string& pictureName);
    /// Loads an image from a full path (not the assets folder), cached under that path. The file
    /// is decoded again when it changed since it was cached, so a rewritten snapshot shows anew.
    /// A picture handed over for that path is taken instead of a decode while its file is unchanged.
    std::shared_ptr<Texture> addImage(const std::string& path);
    /// Pixels that decoding `picture.path` gives while the file keeps `picture.stamp`: the next
    /// addImage of that path makes its texture from them instead of decoding, unless the file
    /// changed, was removed or cannot be opened meanwhile, or the pixel order changed (then it
    /// decodes, exactly as without this). One picture is held at most: a later one replaces it.
    /// Nothing here shows in the cache (`names`, `contains`) until asked for.
    void handOver(SavedPicture picture);
    /// The path of the picture handed over and not asked for yet; empty for none.
    std::string handedOverPath() const;

    /// Decodes these asset pictures in the background, ahead of their first getTexture, which then
    /// takes the decode (waiting for it when it is still running) instead of decoding again.
    /// Replaces the previous list: what it named and was not asked for yet is dropped. Names already
    /// cached, or already reported as missing, are left alone. Nothing here shows in the cache
    /// (`names`, `contains`) until asked for, and failures are reported only then, exactly as
    /// without this.
    void prefetch(const std::vector<std::string>& pictureNames);
    /// A picture to decode ahead, and the scales its whole picture will be drawn at, axis-aligned
    /// (its node's scale in the window).
    struct PictureAhead {
        std::string name;
        std::vector<PicturePreloader::Scale> scales;
    };
    /// The same, with the resampled copies of each picture at its scales made ahead too, for
    /// drawing into a `frameWidth` x `frameHeight` frame and within the copies' budget there; the
    /// texture's resample cache takes them when the picture is first asked for, so its first
    /// frame draws from them instead of making them.
    void prefetch(const std::vector<PictureAhead>& pictures, int frameWidth, int frameHeight);
    /// Names decoded or being decoded ahead and not asked for yet, sorted.
    std::vector<std::string> prefetchedNames() const;
    /// Bytes of pictures decoded ahead and not asked for yet.
    std::size_t prefetchedBytes() const;
    /// Blocks until the prefetch list is decoded (tests and benchmarks standing in for a player who
    /// stays on a screen that long).
    void waitForPrefetch();
    /// The preloader prefetch hands its work to (made on the first prefetch when none was given);
    /// tests give one with a decoder they watch.
    void usePreloader(std::unique_ptr<PicturePreloader> preloader);

    /// The size of an asset picture: its texture's when it is one, else what its file declares
    /// (read from the header, nothing decoded, the cache left as it is); empty for a picture that
    /// is missing, unreadable or shown as the placeholder.
    std::optional<PictureSize> pictureSize(const std::string& pictureName) const;

    /// Drops every texture that only the cache holds (pictures decoded ahead are not textures yet,
    /// and stay).
    void removeUnusedTextures();
    /// Drops every texture and everything decoded ahead.
    void removeAll();
    bool contains(const std::string& name) const;
    /// Cached names, sorted.
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        /// The file as it stood when it was decoded.
        FileStamp stamp;
    };
    /// Decodes `path`; the placeholder (and one log line) when it cannot.
    static std::shared_ptr<Texture> load(const std::string& name, const std::string& path);
    /// The texture of a finished decode of `path`; the placeholder (and one log line) for a failed one.
    static std::shared_ptr<Texture> adopt(const std::string& name, const std::string& path,
                                          std::optional<Image> image, const std::string& error);
    /// The asset picture's texture from its decode ahead, or null when there is none (or its file
    /// changed since).
    std::shared_ptr<Texture> takePrefetched(const std::string& name, const std::string& path);
    /// The texture of the picture handed over for `path`, or null when there is none that still
    /// matches the file (`stamp`, its stamp now); the picture is let go either way.
    std::shared_ptr<Texture> takeHandedOver(const std::string& path, const FileStamp& stamp);

    std::string assetsDir_;
    std::map<std::string, Entry> entries_;
    /// Asset names already reported as missing or corrupt, so each is logged once per run.
    std::set<std::string> failed_;
    /// Made on the first prefetch; the files' stamps when their decode was asked for.
    std::unique_ptr<PicturePreloader> preloader_;
    std::map<std::string, FileStamp> prefetchStamps_;
    std::optional<SavedPicture> handedOver_;
    /// The copies' byte budget per texture in the frame the latest list was made for.
    std::size_t copyBudget_ = 0;
};

}  // namespace engine
