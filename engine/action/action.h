// Timed actions that animate a node: move-to, rotate-to, rotate-by, scale-to, fade-out, delay,
// together (spawn), in sequence, repeat, repeat forever, remove-self, and a call-back.
// An action reads its start values when it starts, not when it is built.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

class Node;

class Action {
public:
    virtual ~Action() = default;
    /// Called when the action starts on `target` (reads start values here).
    virtual void start(Node* target);
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    /// Stops the action: it lets go of its target and no longer changes it.
    virtual void stop();
    Node* target() const { return target_; }
    /// Seconds of the last step that the action did not use because it ended within that step.
    /// Sequences and repeats carry it into what comes next, so chained actions keep exact time.
    virtual double unusedTime() const { return 0.0; }

protected:
    Node* target_ = nullptr;
};

/// An action with a duration; `progress` runs from 0 to 1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration);
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float duration() const { return duration_; }
    /// Applies the state at time fraction t in [0, 1].
    virtual void update(float t) = 0;
    double unusedTime() const override;

protected:
    float duration_;
    /// Accumulated in double so that 30 steps of 1/60 s make exactly 0.5 s (within 1e-6).
    double elapsed_ = 0.0;
};

class MoveTo : public IntervalAction {
public:
    static std::shared_ptr<MoveTo> create(float duration, Vec2 to);
    MoveTo(float duration, Vec2 to);
    void start(Node* target) override;
    void update(float t) override;

private:
    Vec2 from_, to_;
};

class RotateTo : public IntervalAction {
public:
    static std::shared_ptr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0, to_, delta_ = 0;
};

class RotateBy : public IntervalAction {
public:
    static std::shared_ptr<RotateBy> create(float duration, float deltaDegrees);
    RotateBy(float duration, float deltaDegrees);
    void start(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0, delta_;
};

class ScaleTo : public IntervalAction {
public:
    static std::shared_ptr<ScaleTo> create(float duration, float scale);
    static std::shared_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY);
    void start(Node* target) override;
    void update(float t) override;

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class FadeOut : public IntervalAction {
public:
    static std::shared_ptr<FadeOut> create(float duration);
    explicit FadeOut(float duration);
    void start(Node* target) override;
    void update(float t) override;

private:
    float from_ = 255;
};

class DelayTime : public IntervalAction {
public:
    static std::shared_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration) : IntervalAction(duration) {}
    void update(float) override {}
};

/// Runs its actions together; lasts as long as the longest.
class Spawn : public IntervalAction {
public:
    static std::shared_ptr<Spawn> create(std::vector<std::shared_ptr<IntervalAction>> actions);
    explicit Spawn(std::vector<std::shared_ptr<IntervalAction>> actions);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<std::shared_ptr<IntervalAction>> actions_;
};

/// Runs its actions one after the other; each starts (and reads its start values) when the one
/// before it ends. Instant actions (remove-self, call-back) take no time.
class Sequence : public Action {
public:
    static std::shared_ptr<Sequence> create(std::vector<std::shared_ptr<Action>> actions);
    explicit Sequence(std::vector<std::shared_ptr<Action>> actions);
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    double unusedTime() const override { return unused_; }

private:
    std::vector<std::shared_ptr<Action>> actions_;
    std::size_t current_ = 0;
    bool done_ = false;
    double unused_ = 0.0;
};

/// Runs an action `times` times, restarting it (with fresh start values) each time.
class Repeat : public Action {
public:
    static std::shared_ptr<Repeat> create(std::shared_ptr<Action> action, unsigned times);
    Repeat(std::shared_ptr<Action> action, unsigned times);
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    double unusedTime() const override { return unused_; }

private:
    std::shared_ptr<Action> inner_;
    unsigned times_;
    unsigned completed_ = 0;
    double unused_ = 0.0;
};

class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<Action> action);
    explicit RepeatForever(std::shared_ptr<Action> action);
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    std::shared_ptr<Action> inner_;
};

/// Instant: removes the target from its parent (with cleanup).
class RemoveSelf : public Action {
public:
    static std::shared_ptr<RemoveSelf> create();
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void start(Node* target) override;
    double unusedTime() const override { return done_ ? unused_ : 0.0; }

private:
    bool done_ = false;
    double unused_ = 0.0;
};

/// Instant: calls a function.
class CallFunc : public Action {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void start(Node* target) override;
    double unusedTime() const override { return done_ ? unused_ : 0.0; }

private:
    std::function<void()> fn_;
    bool done_ = false;
    double unused_ = 0.0;
};

}  // namespace engine
