// SceneController: owns the running scene and drives frames. Each frame, in order: queued input
// events are dispatched; timers and actions run with dt; a pending scene replacement takes effect;
// the running scene is drawn (by the frame drawer the platform installed, if any).
// Navigation asked for in a callback therefore shows at the next frame.
#pragma once

#include <functional>
#include <memory>

#include "engine/base/geometry.h"

namespace engine {

class ActionManager;
class FrameComposer;
class Scene;
class Scheduler;
class TextureCache;
class TouchDispatcher;
class View;

class SceneController {
public:
    static SceneController& instance();
    /// Back to a fresh state: no view, no scene, no timers, actions, listeners, frame drawer,
    /// shown frame, cached textures or assets folder, clock at 0. One part of engine::resetProcessState.
    void reset();

    View* getView() const { return view_.get(); }
    void setView(std::shared_ptr<View> view);

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    /// The view's frame size (no design resolution is ever set).
    Size getWinSize() const;
    /// Same as the window size: there is no design resolution to crop it.
    Size getVisibleSize() const;
    /// View space (origin top-left, y down) to GL space: (x, H - y).
    Vec2 convertToGL(Vec2 viewPoint) const;

    /// Starts with a first scene (takes effect at once).
    void runWithScene(std::shared_ptr<Scene> scene);
    /// Replaces the running scene at the next frame; the caller runs on unchanged.
    void replaceScene(std::shared_ptr<Scene> scene);
    Scene* getRunningScene() const { return running_.get(); }
    bool hasPendingScene() const { return pending_ != nullptr; }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    /// Runs one frame of dt seconds. While the animation is stopped, nothing runs (input stays queued).
    void mainLoop(double dt);
    /// Whether the next frame can change nothing in the scene: no input queued, no scene waiting
    /// and no timer or action (paused ones count). Such a frame still counts and advances the
    /// clock, but its picture is the last frame's, so a front end may leave it undrawn.
    bool isStill() const;
    /// Frames run so far and virtual seconds since start.
    long long frameCount() const { return frames_; }
    double totalTime() const { return totalTime_; }

    /// Called with the running scene at the end of each frame; the platform draws it.
    using FrameDrawer = std::function<void(Scene& scene)>;
    void setFrameDrawer(FrameDrawer drawer) { drawer_ = std::move(drawer); }

    /// The frame the front end shows, kept by its frame composer between frames (null when there
    /// is none, as headless). A capture of the screen into a render target starts from it rather
    /// than drawing every pixel again. The front end clears it before the composer goes.
    void setShownFrame(const FrameComposer* frame) { shownFrame_ = frame; }
    const FrameComposer* shownFrame() const { return shownFrame_; }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    TouchDispatcher& getTouchDispatcher() { return *touches_; }
    TextureCache& getTextureCache() { return *textures_; }

private:
    SceneController();
    ~SceneController();
    void setNextScene();

    std::shared_ptr<View> view_;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> pending_;
    long long frames_ = 0;
    double totalTime_ = 0;
    FrameDrawer drawer_;
    const FrameComposer* shownFrame_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchDispatcher> touches_;
    std::unique_ptr<TextureCache> textures_;
};

}  // namespace engine
