// TextureCache: one texture per picture name, loaded from the assets folder on first use.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

class TextureCache {
public:
    /// Folder that picture names are looked up in.
    void setAssetsDirectory(std::string dir) { assetsDir_ = std::move(dir); }
    const std::string& assetsDirectory() const { return assetsDir_; }

    /// The texture of an asset picture; a missing or corrupt file gives the placeholder texture
    /// (cached under that name) and one log line naming it.
    std::shared_ptr<Texture> getTexture(const std::string& pictureName);
    /// Loads an image from a full path (not the assets folder), cached under that path. The file
    /// is decoded again when it changed since it was cached, so a rewritten snapshot shows anew.
    std::shared_ptr<Texture> addImage(const std::string& path);

    /// Drops every texture that only the cache holds.
    void removeUnusedTextures();
    void removeAll();
    bool contains(const std::string& name) const;
    /// Cached names, sorted.
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        long long mtimeNs = 0;
        long long fileSize = -1;
    };
    std::string assetsDir_;
    std::map<std::string, Entry> entries_;
};

}  // namespace engine
