// SavedPicture: pixels known to be exactly what decoding a picture file gives, tied to the stamp the
// file had when it was written, so that a texture can be made from them instead of decoding the
// file again for as long as it is unchanged (the snapshot, shown just after it was saved), with the
// resampled copies of it that the screen showing it draws, made beside it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/base/file_stamp.h"
#include "engine/render/image.h"
#include "engine/render/pixel_order.h"

namespace engine {

struct CopiesAhead;

struct SavedPicture {
    std::string path;
    /// The file as it stood once written; a file with another stamp is decoded instead.
    FileStamp stamp;
    /// The channel order of `image`.
    PixelOrder order = PixelOrder::Rgba;
    /// Premultiplied, as the decoder gives it.
    Image image;
    /// Resampled copies of `image` made with it, for the texture made from it to adopt within
    /// `copyBudget` bytes (see ResampleCache::adopt); null for none.
    std::shared_ptr<CopiesAhead> copies = nullptr;
    std::size_t copyBudget = 0;
};

}  // namespace engine
