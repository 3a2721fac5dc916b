// SavedPicture: pixels known to be exactly what decoding a picture file gives, tied to the stamp the
// file had when it was written, so that a texture can be made from them instead of decoding the
// file again for as long as it is unchanged (the snapshot, shown just after it was saved).
#pragma once

#include <string>

#include "engine/base/file_stamp.h"
#include "engine/render/image.h"
#include "engine/render/pixel_order.h"

namespace engine {

struct SavedPicture {
    std::string path;
    /// The file as it stood once written; a file with another stamp is decoded instead.
    FileStamp stamp;
    /// The channel order of `image`.
    PixelOrder order = PixelOrder::Rgba;
    /// Premultiplied, as the decoder gives it.
    Image image;
};

}  // namespace engine
