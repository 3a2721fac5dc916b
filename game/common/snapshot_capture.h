// Snapshot capture, shared by the three play scenes: a scene's drawing list drawn into an
// off-screen render target (toolbar hidden, a title added where the capture asks for one), saved as
// "IMAGE.png" in the writable directory by the engine's picture saver, and the scene's follow-up
// run 0.1 s later, or later still once the save has finished. Leans on the engine's render target,
// picture saver, scheduler and message box, and on the host bridge.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/variant_key.h"

namespace engine {
class Layer;
class Node;
class RenderTarget;
class Sprite;
}  // namespace engine

namespace game {

/// Seconds between a capture and its follow-up.
inline constexpr float kSnapshotFollowUpDelay = 0.1f;
/// The temporary title's z-order on the scene's layer.
inline constexpr int kSnapshotTitleZOrder = 30;

inline constexpr const char* kSavedTitle = "Image Saved SUccessfully";
inline constexpr const char* kSavedText = "Image Saved In SD Card";
inline constexpr const char* kNotSavedTitle = "Image Not Saved";
inline constexpr const char* kNotSavedText = "The picture could not be saved";

/// The snapshot file's full path (engine::kSnapshotFileName in the writable directory).
std::string snapshotPath();
/// True when the latest snapshot could not be written (the file, if any, holds an older picture).
bool snapshotSaveFailed();
/// True while the latest snapshot is still being written.
bool snapshotSaveBusy();

/// One capture: what is drawn, into what size, and how the title gets into the picture.
struct SnapshotShot {
    /// The scene's layer: the temporary title is added to it.
    engine::Layer* layer = nullptr;
    /// Hidden while drawing, so the toolbar is never in the picture (nor seen to disappear).
    engine::Node* toolbarMenu = nullptr;
    /// The picture's size (the window, or the spa's visible area); truncated to whole pixels.
    engine::Size area;
    /// The capture adds "Title-ipad.png" scaled by these to the top-left corner for its duration.
    bool temporaryTitle = false;
    float xScale = 1.0f;
    float yScale = 1.0f;
    /// The screen's own (hidden) title, shown for the duration of the capture; null for none.
    engine::Node* ownTitle = nullptr;
    /// The next screen shows the picture (the finish's certificate): the pixels saved are kept with
    /// the copies that screen draws of them (finishSnapshotScales) and, once the save has
    /// finished, handed to the texture cache, so showing them needs no decode nor resampling.
    bool shownNext = false;
    /// The nodes to draw, in order, each where it stands on the screen; it is given the temporary
    /// title (null when there is none). Null entries are skipped; hidden nodes draw nothing.
    std::function<std::vector<const engine::Node*>(const engine::Node* temporaryTitle)> drawList;
};

/// The scales at which the screen a finish leads to draws the whole snapshot, a `width` x `height`
/// picture, in `window`: the save of a shot shown next makes those copies of it ahead, off the
/// frame loop. The assembly defines it from that screen's own layout (game/app).
std::vector<engine::PictureScale> finishSnapshotScales(engine::Size window, int width, int height);

/// Draws the shot and starts saving it as the snapshot file. Returns the target it drew into
/// (never added to the scene; its pixels have gone to the saver), or null when there was not the
/// memory to capture it: that save then reads as failed and the file keeps the last picture.
std::shared_ptr<engine::RenderTarget> captureSnapshot(const SnapshotShot& shot);

/// Runs `followUp` once, as `layer`'s one-shot timer `key`: 0.1 s from now, or at the first frame
/// after that on which the snapshot save has finished. The pixels a shot that is shown next had
/// saved go to the texture cache just before it runs. While it is pending, asking again changes
/// nothing, so presses in quick succession get one follow-up (which sees the latest picture).
void scheduleSnapshotFollowUp(engine::Node& layer, const std::string& key, std::function<void()> followUp);

/// The camera follow-up's hand-over: the host takes the picture and the player is told it was
/// saved; after a failed save the host is asked for nothing and the player is told so.
void handOverSnapshot(engine::Node& layer);

/// The host takes the picture (TakeCamera), then the player is told how that went: saved, or not
/// saved when the host could not keep it. A host still at work (a copy off the frame loop) is asked
/// again each frame, as `layer`'s one-shot timer kSnapshotStoredKey, and the message waits.
void takeCameraAndTell(engine::Node& layer);
inline constexpr const char* kSnapshotStoredKey = "SnapshotStored";

// ---- Drawing lists ---------------------------------------------------------------------------

/// The make-up face as it stands.
struct MakeupSnapshotNodes {
    const engine::Node* background = nullptr;
    const engine::Node* bottomSlider = nullptr;
    const engine::Node* body = nullptr;
    const engine::Node* eyeBack = nullptr;
    const engine::Node* eye = nullptr;
    const engine::Node* cheek = nullptr;
    const engine::Node* brow = nullptr;
    const engine::Node* lip = nullptr;
    const engine::Node* hair = nullptr;
};
std::vector<const engine::Node*> makeupSnapshotList(const MakeupSnapshotNodes& nodes, const engine::Node* title);

/// The spa: the whole running scene (the temporary title in it), then the title once more on top.
std::vector<const engine::Node*> spaSnapshotList(const engine::Node& runningScene, const engine::Node* title);

/// The dressed character. The face layers that depend on the look state are drawn only when
/// their value is not 0, read when the list is made (at capture time).
struct DressupSnapshotNodes {
    const engine::Node* background = nullptr;
    const engine::Node* body = nullptr;
    const engine::Node* eyeBack = nullptr;
    const engine::Node* eyeBorder = nullptr;
    const engine::Node* cheek = nullptr;
    const engine::Node* eye = nullptr;
    const engine::Node* brow = nullptr;
    const engine::Node* lip = nullptr;
    const engine::Node* Buti = nullptr;
    const engine::Node* Gogle = nullptr;
    const engine::Node* hair = nullptr;
    const engine::Node* socks = nullptr;
    const engine::Node* dress = nullptr;
    const engine::Node* Purse = nullptr;
    const engine::Node* Neckles = nullptr;
    const engine::Node* gloves = nullptr;
    const engine::Node* flower = nullptr;
};
/// `title` is the screen's own title, drawn last: it is in the picture only while a finish
/// capture shows it.
std::vector<const engine::Node*> dressupSnapshotList(const DressupSnapshotNodes& nodes, const engine::Node* title);

// ---- The scenes' captures, ready to pass to captureSnapshot ----------------------------------

/// Spa camera: the visible area, the temporary title, the whole running scene.
SnapshotShot spaCameraShot(engine::Layer& layer, engine::Node* toolbarMenu, float xScale, float yScale);
/// Make-up camera: the window, the temporary title, the face list.
SnapshotShot makeupCameraShot(engine::Layer& layer, engine::Node* toolbarMenu, engine::Size window, float xScale,
                              float yScale, const MakeupSnapshotNodes& nodes);
/// Dress-up camera (`finish` false: the title stays hidden) and finish (`finish` true: the
/// screen's own `title` is shown for the capture and hidden again); the window, the dress-up list.
SnapshotShot dressupShot(engine::Layer& layer, engine::Node* toolbarMenu, engine::Size window, engine::Node* title,
                         const DressupSnapshotNodes& nodes, bool finish);

}  // namespace game
