// Snapshot capture: the render-target drawing of a shot, the save through the engine's picture
// saver, the follow-up that waits for that save, and the three scenes' drawing lists.
#include "game/common/snapshot_capture.h"

#include <new>
#include <optional>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/layer.h"
#include "engine/scene/render_target.h"
#include "engine/scene/sprite.h"
#include "engine/services/host_operations.h"
#include "engine/services/host.h"
#include "engine/services/message_box.h"
#include "engine/services/png_saver.h"
#include "engine/services/services.h"
#include "game/common/game_state.h"
#include "game/bridge/interface_jni.h"
#include "game/common/snapshot_pictures.h"

namespace game {
namespace {

constexpr const char* kLogTag = "Snapshot";

/// Design offsets of the temporary title's box from the area's left and top edges.
constexpr float kTitleLeftInset = 5.0f;
constexpr float kTitleTopInset = 10.0f;

std::shared_ptr<engine::Sprite> addTemporaryTitle(const SnapshotShot& shot) {
    auto title = engine::Sprite::create(kSnapshotTitlePicture);
    title->setScale(shot.xScale, shot.yScale);
    shot.layer->addChild(title, kSnapshotTitleZOrder);
    const engine::Size box = title->boundingBox().size;
    title->setPosition(box.width / 2.0f + kTitleLeftInset * shot.xScale,
                       shot.area.height - box.height / 2.0f - kTitleTopInset * shot.yScale);
    return title;
}

const engine::Node& rootOf(const engine::Node& node) {
    const engine::Node* n = &node;
    while (n->getParent() != nullptr) n = n->getParent();
    return *n;
}

/// The pixels the finished save kept, for the texture cache to take instead of decoding the file
/// (which it does only while the file is still the one written).
void handOverSavedSnapshot() {
    if (std::optional<engine::SavedPicture> saved = engine::pngSaver().takeWritten(snapshotPath()))
        engine::SceneController::instance().getTextureCache().handOver(std::move(*saved));
}

/// Runs the follow-up now if the save is done, else looks again at the next frame under the same
/// key (a one-shot is already off the schedule while it runs), so the key stays taken meanwhile.
void followUpWhenSaved(engine::Node* layer, std::string key, std::function<void()> followUp) {
    if (snapshotSaveBusy()) {
        layer->scheduleOnce(
            key, [layer, key, followUp = std::move(followUp)](float) { followUpWhenSaved(layer, key, followUp); },
            0.0f);
        return;
    }
    handOverSavedSnapshot();
    followUp();
}

/// The message for the host's keeping of the picture, once the host has finished with it. The
/// player is never told it was saved while the only copy may still fail to be written.
void tellWhenStored(engine::Node* layer) {
    switch (engine::host().snapshotOutcome()) {
        case engine::HostOutcome::Busy:
            layer->scheduleOnce(kSnapshotStoredKey, [layer](float) { tellWhenStored(layer); }, 0.0f);
            return;
        case engine::HostOutcome::Failed: engine::messageBox().show(kNotSavedTitle, kNotSavedText); return;
        case engine::HostOutcome::Done: engine::messageBox().show(kSavedTitle, kSavedText); return;
    }
}

}  // namespace

std::string snapshotPath() { return engine::joinPath(engine::writableDirectory(), engine::kSnapshotFileName); }

bool snapshotSaveFailed() { return engine::pngSaver().state(snapshotPath()) == engine::SaveState::Failed; }

bool snapshotSaveBusy() { return engine::pngSaver().state(snapshotPath()) == engine::SaveState::Busy; }

std::shared_ptr<engine::RenderTarget> captureSnapshot(const SnapshotShot& shot) {
    const bool toolbarWasVisible = shot.toolbarMenu != nullptr && shot.toolbarMenu->isVisible();
    std::shared_ptr<engine::Sprite> title;
    // The screen looks as before the capture whichever way it ends.
    struct Restore {
        const SnapshotShot& shot;
        const bool toolbarWasVisible;
        std::shared_ptr<engine::Sprite>& title;
        ~Restore() {
            if (title) title->removeFromParent(true);
            if (shot.toolbarMenu) shot.toolbarMenu->setVisible(toolbarWasVisible);
            if (shot.ownTitle) shot.ownTitle->setVisible(false);
        }
    };
    try {
        Restore restore{shot, toolbarWasVisible, title};
        auto target = engine::RenderTarget::createWithPixels(engine::pngSaver().reusableImage(
            static_cast<int>(shot.area.width), static_cast<int>(shot.area.height)));
        target->setPosition(shot.area.width / 2.0f, shot.area.height / 2.0f);

        if (shot.toolbarMenu) shot.toolbarMenu->setVisible(false);
        if (shot.ownTitle) shot.ownTitle->setVisible(true);
        if (shot.temporaryTitle && shot.layer) title = addTemporaryTitle(shot);

        target->begin();
        if (shot.drawList) target->drawNodes(shot.drawList(title.get()));
        target->end();

        engine::logDebug(kLogTag, "saving a %dx%d snapshot", target->pixelWidth(), target->pixelHeight());
        // The target is drawn once: its pixels go to the saver as they are.
        engine::PngSaver::SaveOptions options{.keepWritten = shot.shownNext};
        if (shot.shownNext) {
            const engine::Size window = engine::SceneController::instance().getWinSize();
            options.copyScales = finishSnapshotScales(window, target->pixelWidth(), target->pixelHeight());
            options.frameWidth = static_cast<int>(window.width);
            options.frameHeight = static_cast<int>(window.height);
        }
        engine::pngSaver().save(target->takeImage(), snapshotPath(), std::move(options));
        return target;
    } catch (const std::bad_alloc&) {
        // No memory for the picture: this save fails ("Image Not Saved" at the follow-up), the
        // last good file stays, and play goes on.
        engine::pngSaver().recordFailure(snapshotPath());
        engine::log(engine::LogLevel::Warn, kLogTag, "not enough memory to capture the snapshot");
        return nullptr;
    }
}

void scheduleSnapshotFollowUp(engine::Node& layer, const std::string& key, std::function<void()> followUp) {
    engine::Node* node = &layer;
    layer.scheduleOnce(
        key, [node, key, followUp = std::move(followUp)](float) { followUpWhenSaved(node, key, followUp); },
        kSnapshotFollowUpDelay);
}

void handOverSnapshot(engine::Node& layer) {
    // Telling the player a picture was saved when it was not, and handing the host an older
    // file, would both mislead: say what happened instead.
    if (snapshotSaveFailed()) {
        engine::messageBox().show(kNotSavedTitle, kNotSavedText);
        return;
    }
    takeCameraAndTell(layer);
}

void takeCameraAndTell(engine::Node& layer) {
    InterfaceJNI::TakeCamera();
    tellWhenStored(&layer);
}

std::vector<const engine::Node*> makeupSnapshotList(const MakeupSnapshotNodes& n, const engine::Node* title) {
    return {n.background, n.bottomSlider, n.body, n.eyeBack, n.eye, n.cheek, n.brow, n.lip, n.hair, title};
}

std::vector<const engine::Node*> spaSnapshotList(const engine::Node& runningScene, const engine::Node* title) {
    return {&runningScene, title};
}

std::vector<const engine::Node*> dressupSnapshotList(const DressupSnapshotNodes& n, const engine::Node* title) {
    auto when = [](bool chosen, const engine::Node* layer) { return chosen ? layer : nullptr; };
    return {n.background,
            n.body,
            when(EyeBackIndex != 0, n.eyeBack),
            when(EyeBorderIndex != 0, n.eyeBorder),
            when(ChickIndex != 0, n.cheek),
            n.eye,
            n.brow,
            when(LipIndex != 0 || SineLipIndex != 0, n.lip),
            n.Buti,
            n.Gogle,
            n.hair,
            n.socks,
            n.dress,
            n.Purse,
            n.Neckles,
            n.gloves,
            n.flower,
            title};
}

SnapshotShot spaCameraShot(engine::Layer& layer, engine::Node* toolbarMenu, float xScale, float yScale) {
    SnapshotShot shot;
    shot.layer = &layer;
    shot.toolbarMenu = toolbarMenu;
    shot.area = engine::SceneController::instance().getVisibleSize();
    shot.temporaryTitle = true;
    shot.xScale = xScale;
    shot.yScale = yScale;
    // The scene the layer stands in is the running scene while the spa is on screen.
    const engine::Layer* spa = &layer;
    shot.drawList = [spa](const engine::Node* title) { return spaSnapshotList(rootOf(*spa), title); };
    return shot;
}

SnapshotShot makeupCameraShot(engine::Layer& layer, engine::Node* toolbarMenu, engine::Size window, float xScale,
                              float yScale, const MakeupSnapshotNodes& nodes) {
    SnapshotShot shot;
    shot.layer = &layer;
    shot.toolbarMenu = toolbarMenu;
    shot.area = window;
    shot.temporaryTitle = true;
    shot.xScale = xScale;
    shot.yScale = yScale;
    shot.drawList = [nodes](const engine::Node* title) { return makeupSnapshotList(nodes, title); };
    return shot;
}

SnapshotShot dressupShot(engine::Layer& layer, engine::Node* toolbarMenu, engine::Size window, engine::Node* title,
                         const DressupSnapshotNodes& nodes, bool finish) {
    SnapshotShot shot;
    shot.layer = &layer;
    shot.toolbarMenu = toolbarMenu;
    shot.area = window;
    shot.ownTitle = finish ? title : nullptr;
    // The finish leads to the certificate, which shows the picture.
    shot.shownNext = finish;
    const engine::Node* drawnTitle = title;
    shot.drawList = [nodes, drawnTitle](const engine::Node*) { return dressupSnapshotList(nodes, drawnTitle); };
    return shot;
}

}  // namespace game
