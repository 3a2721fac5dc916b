// TextureCache: one texture per picture name, loaded from the assets folder on first use.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Texture;

class TextureCache {
public:
    /// Folder that picture names are looked up in.
    void setAssetsDirectory(std::string dir) { assetsDir_ = std::move(dir); }
    const std::string& assetsDirectory() const { return assetsDir_; }

    /// The texture of an asset picture; a missing or corrupt file, or a name that leads out of the
    /// assets folder, gives the placeholder texture (cached under that name) and one log line naming it.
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
    /// What a file on disk looked like when it was decoded; any difference means it changed.
    struct FileStamp {
        long long mtimeNs = 0;
        long long fileSize = -1;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        std::shared_ptr<Texture> texture;
        FileStamp stamp;
    };
    static FileStamp stampOf(const std::string& path);
    /// Decodes `path`; the placeholder (and one log line) when it cannot.
    static std::shared_ptr<Texture> load(const std::string& name, const std::string& path);

    std::string assetsDir_;
    std::map<std::string, Entry> entries_;
    /// Asset names already reported as missing or corrupt, so each is logged once per run.
    std::set<std::string> failed_;
};

}  // namespace engine
