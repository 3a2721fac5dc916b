// SceneController: the one running scene and the frame loop. A frame dispatches queued input,
// runs actions then timers, applies a pending scene replacement, then hands the scene to the
// frame drawer. Scene changes only ever happen between those steps, never while drawing.
#include "engine/runtime/scene_controller.h"

#include "engine/action/action_manager.h"
#include "engine/base/large_block_pool.h"
#include "engine/base/process_reset.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/runtime/view.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

/// Freed window-sized pictures kept for the next screen, in window frames: a screen change frees
/// the old screen's paint target and copies as the new one makes its own.
constexpr std::size_t kKeptWindowFrames = 2;

[[maybe_unused]] const bool kResetRegistered =
    registerProcessReset("scene controller", ResetStage::Scenes, [] { SceneController::instance().reset(); });

}  // namespace

SceneController& SceneController::instance() {
    // Never destroyed: nodes held by static objects still unregister themselves at exit.
    static SceneController* controller = new SceneController();
    return *controller;
}

SceneController::SceneController()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      touches_(std::make_unique<TouchDispatcher>()),
      textures_(std::make_unique<TextureCache>()) {}

SceneController::~SceneController() = default;

void SceneController::reset() {
    std::shared_ptr<Scene> old = std::move(running_);
    running_.reset();
    pending_.reset();
    if (old) {
        old->onExit();
        old->cleanup();
    }
    old.reset();
    scheduler_->unscheduleAll();
    actions_->removeAll();
    touches_->clear();
    *textures_ = TextureCache();  // no textures and no assets folder
    view_.reset();
    displayStats_ = false;
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    frames_ = 0;
    totalTime_ = 0;
    drawer_ = nullptr;
    shownFrame_ = nullptr;
}

void SceneController::setView(std::shared_ptr<View> view) {
    view_ = std::move(view);
    // Window-sized pictures freed by one screen wait for the next one's: two window frames of them.
    const Size frame = getWinSize();
    LargeBlockPool::shared().setKeptLimit(kKeptWindowFrames * static_cast<std::size_t>(frame.width) *
                                          static_cast<std::size_t>(frame.height) * 4);
}

Size SceneController::getWinSize() const { return view_ ? view_->frameSize() : View::kDefaultFrameSize; }

Size SceneController::getVisibleSize() const { return getWinSize(); }

Vec2 SceneController::convertToGL(Vec2 viewPoint) const { return {viewPoint.x, getWinSize().height - viewPoint.y}; }

void SceneController::runWithScene(std::shared_ptr<Scene> scene) {
    if (!scene) return;
    pending_ = std::move(scene);
    setNextScene();
}

void SceneController::replaceScene(std::shared_ptr<Scene> scene) {
    if (scene) pending_ = std::move(scene);
}

void SceneController::setNextScene() {
    std::shared_ptr<Scene> next = std::move(pending_);
    pending_.reset();
    if (!next || next == running_) return;
    std::shared_ptr<Scene> old = std::move(running_);
    running_ = next;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    next->onEnter();
    // `old` goes here; its nodes unregister their timers, actions and listeners as they die.
}

bool SceneController::isStill() const {
    return touches_->queuedEventCount() == 0 && !pending_ && !scheduler_->hasTimers() && !actions_->hasActions();
}

void SceneController::mainLoop(double dt) {
    if (!animating_) return;
    touches_->dispatchQueued();
    actions_->update(static_cast<float>(dt));
    scheduler_->update(static_cast<float>(dt));
    if (pending_) setNextScene();
    if (drawer_ && running_) drawer_(*running_);
    LargeBlockPool::shared().frameEnded();
    ++frames_;
    totalTime_ += dt;
}

}  // namespace engine
