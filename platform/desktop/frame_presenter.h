// FramePresenter: what the desktop window must upload and present each frame. It keeps the frame
// as shown (the scene with the banner and the modal overlays on top), collects what changed since
// the last present (the scene's damage, an overlay that came, went or changed, a window whose
// contents were lost) and lays out again only that part. A frame in which nothing changed needs
// no upload, no scaling and no present at all. While nothing lies over the scene, the scene's own
// frame is what shows, and no copy of it is made. Leans on the overlay painter and modal overlays.
#pragma once

#include <optional>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/pixel_box.h"
#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/overlay_painter.h"
#include "platform/desktop/window_fit.h"

namespace platform {

/// Most boxes of change kept apart; past that the two that waste least when joined are joined.
inline constexpr std::size_t kMostChangedBoxes = 16;

class FramePresenter {
public:
    /// Frames of `device` pixels; the first present lays out all of it (black until a scene draws).
    explicit FramePresenter(WindowSize device);

    /// The scene's frame changed in these boxes.
    void sceneChanged(const std::vector<engine::PixelBox>& damage);
    /// The window lost its contents (exposed, resized, restored): present again, nothing to upload.
    void windowLost() { mustPresent_ = true; }
    /// The banner strip shown from now on (an empty picture for none).
    void setBanner(OverlayPicture banner);

    /// Brings the shown frame up to date with `scene` (null: no scene, black) and the overlays
    /// showing at `now`. Returns the bounds of what to upload (possibly empty, when only a present
    /// is due), or nothing when the window already shows all of it; `changedBoxes()` then holds
    /// the boxes within those bounds that changed.
    std::optional<engine::PixelBox> update(const engine::Image* scene, ModalOverlays& overlays, double now);
    /// What the last update changed: a few disjoint boxes (far apart changes are not one box).
    const std::vector<engine::PixelBox>& changedBoxes() const { return shownBoxes_; }

    /// The frame as shown: the scene's own frame while nothing lies over it (valid until the
    /// scene changes), else the presenter's copy with the overlays on top.
    const engine::Image& shown() const { return direct_ ? *direct_ : shown_; }

private:
    void damage(engine::PixelBox box);
    /// Copies `box` of `scene` (null: black) into the copy and lays the overlays over it.
    void layOut(engine::PixelBox box, const engine::Image* scene, ModalOverlays& overlays, double now);

    engine::Image shown_;
    /// The scene's frame, shown as it is (no banner, no overlay); null when the copy shows.
    const engine::Image* direct_ = nullptr;
    /// Disjoint boxes, at most kMostChangedBoxes of them.
    std::vector<engine::PixelBox> changed_;
    std::vector<engine::PixelBox> shownBoxes_;
    bool mustPresent_ = true;
    bool hadScene_ = false;
    OverlayPicture banner_;
    ModalOverlays::Look lookShown_;
};

}  // namespace platform
