// Texture: a decoded picture (premultiplied RGBA8) with its name and pixel size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "engine/base/geometry.h"
#include "engine/render/image.h"
#include "engine/render/pixel_box.h"

namespace engine {

class Texture {
public:
    Texture(std::string name, Image image);

    /// The name it was loaded by (asset file name, or the path for images from a path).
    const std::string& name() const { return name_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const { return {static_cast<float>(image_.width), static_cast<float>(image_.height)}; }
    const Image& image() const { return image_; }
    /// The pixels, writable, for an owner that draws into its own texture (a render target). Call
    /// `pixelsChanged()` after writing.
    Image& mutableImage() { return image_; }
    /// Drops renderer-side data made from the earlier pixels (resampled copies), so nothing stale
    /// is drawn, and counts a new version of the pixels, so frames that show them draw them again.
    /// `changed` holds every pixel that may differ (image pixels, top-left origin); without it,
    /// all of them may.
    void pixelsChanged();
    void pixelsChanged(PixelBox changed);
    /// A box holding every pixel changed after `version` (empty when none was), or nothing when
    /// that is no longer known (too many changes ago): then any pixel may have changed.
    std::optional<PixelBox> changedSince(uint64_t version) const;
    /// A number no other texture of this process has had, not even one freed earlier at the same
    /// address: what a frame's draw list remembers a picture by.
    uint64_t id() const { return id_; }
    /// How many times the pixels were changed in place since the texture was made.
    uint64_t version() const { return version_; }
    /// True for the magenta checker shown in place of a missing or corrupt picture.
    bool isPlaceholder() const { return placeholder_; }

    /// The 64 x 64 magenta checker, named after the picture it stands in for.
    static std::shared_ptr<Texture> placeholder(const std::string& name);

    /// Opaque renderer-side data (e.g. pixman images and resampled copies); owned by the compositor.
    struct RendererData {
        virtual ~RendererData() = default;
    };
    RendererData* rendererData() const { return rendererData_.get(); }
    void setRendererData(std::unique_ptr<RendererData> data) const { rendererData_ = std::move(data); }

private:
    std::string name_;
    Image image_;
    bool placeholder_ = false;
    uint64_t id_ = 0;
    uint64_t version_ = 0;
    /// The boxes of the latest changes, oldest first; changes_[k] made version
    /// version_ - changes_.size() + 1 + k.
    std::vector<PixelBox> changes_;
    mutable std::unique_ptr<RendererData> rendererData_;
};

}  // namespace engine
