// LaterPictures: the pictures the browser's download brings after the first frame. Until they
// arrive their files are transparent stand-ins of the same pixel size, so a screen built early is
// laid out as it will be; while the running game holds a stand-in it waits (no frames, no
// touches) under the page's loading screen, and on arrival each cached stand-in takes its
// picture's pixels in place, so every sprite that holds one shows the real picture.
#pragma once

#include <set>
#include <string>

namespace engine {
class TextureCache;
}

namespace platform {

class LaterPictures {
public:
    /// The names in the list file at `listPath`, one a line; none (no file) means nothing comes later.
    explicit LaterPictures(const std::string& listPath);

    /// True until `arrived` was called, when any picture comes later.
    bool pending() const { return pending_; }
    /// True while pictures are pending and `cache` holds one of them (its stand-in).
    bool gameWaits(const engine::TextureCache& cache) const;
    /// Their files in the assets folder are the real ones now: each cached stand-in is decoded
    /// again into the same texture. Returns how many textures took their picture.
    int arrived(engine::TextureCache& cache);

private:
    std::set<std::string> names_;
    bool pending_ = false;
};

}  // namespace platform
