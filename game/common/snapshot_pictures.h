// The picture the spa, make-up and dress-up captures add for the moment of the capture, written
// once; the asset list files it with the certificate's pictures, where the snapshot ends up. Plain
// data, so the asset generator can include it.
#pragma once

namespace game {

/// The title the captures add to their picture for the moment of the capture.
inline constexpr const char* kSnapshotTitlePicture = "Title-ipad.png";

}  // namespace game
