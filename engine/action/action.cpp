// The timed actions. Interval actions map elapsed time onto progress 0..1; sequences and repeats
// drive their children step by step and carry the time a finished child did not use into the next.
#include "engine/action/action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {
namespace {

/// Time comparisons allow this much slack, so sums of 1/60 s land exactly on their targets.
constexpr double kTimeEpsilon = 1e-6;

// At t of 1 or more the result is `to` itself, so an animation ends on its exact target and not on
// a rounded sum. There is no matching guard below 0. From 10 to 20 at t = 0.25 gives 12.5.
float lerp(float from, float to, float t) { return t >= 1.0f ? to : from + (to - from) * t; }

}  // namespace

void Action::start(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

// A negative duration becomes 0, which counts as done from the start, so the first step goes
// straight to the end state.
IntervalAction::IntervalAction(float duration) : duration_(std::max(0.0f, duration)) {}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
}

// The end test comes before the division, so a zero duration never divides by zero, and the
// finishing step passes exactly 1 to update() however far it overshoots. With a duration of 0.5 s,
// 0.125 s elapsed gives t = 0.25.
void IntervalAction::step(float dt) {
    elapsed_ += static_cast<double>(std::max(0.0f, dt));
    const bool done = isDone();
    const float t = done ? 1.0f : static_cast<float>(elapsed_ / duration_);
    if (target_) update(t);
}

bool IntervalAction::isDone() const { return elapsed_ >= static_cast<double>(duration_) - kTimeEpsilon; }

// A 0.5 s action that has reached 0.52 s leaves 0.02 s for whatever follows. Ending slightly
// early, within the slack, would give a negative rest, hence the floor at 0.
double IntervalAction::unusedTime() const {
    return isDone() ? std::max(0.0, elapsed_ - static_cast<double>(duration_)) : 0.0;
}

// --- MoveTo -------------------------------------------------------------------------------

std::shared_ptr<MoveTo> MoveTo::create(float duration, Vec2 to) { return std::make_shared<MoveTo>(duration, to); }

MoveTo::MoveTo(float duration, Vec2 to) : IntervalAction(duration), to_(to) {}

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    if (target) from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

// --- RotateTo / RotateBy ------------------------------------------------------------------

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::make_shared<RotateTo>(duration, degrees);
}

RotateTo::RotateTo(float duration, float degrees) : IntervalAction(duration), to_(degrees) {}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    if (!target) return;
    // Straight from the current angle to the target, no wrapping: what the game's tools expect.
    from_ = target->getRotation();
    delta_ = to_ - from_;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The end angle is set directly because from_ + delta_ can round to something next to to_.
    // Going from 350 to 10 has a delta of -340, so at t = 0.5 the angle is 180.
    target_->setRotation(t >= 1.0f ? to_ : from_ + delta_ * t);
}

std::shared_ptr<RotateBy> RotateBy::create(float duration, float deltaDegrees) {
    return std::make_shared<RotateBy>(duration, deltaDegrees);
}

RotateBy::RotateBy(float duration, float deltaDegrees) : IntervalAction(duration), delta_(deltaDegrees) {}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    if (target) from_ = target->getRotation();
}

// Computed from the start angle each time, so rounding does not build up over the steps. Every new
// start reads the angle again, so a repeated turn of 90 degrees goes on from where the last one
// ended.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + delta_ * t);
}

// --- ScaleTo ------------------------------------------------------------------------------

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::make_shared<ScaleTo>(duration, scale, scale);
}

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return std::make_shared<ScaleTo>(duration, scaleX, scaleY);
}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY) : IntervalAction(duration), toX_(scaleX), toY_(scaleY) {}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    if (!target) return;
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

// --- FadeOut ------------------------------------------------------------------------------

std::shared_ptr<FadeOut> FadeOut::create(float duration) { return std::make_shared<FadeOut>(duration); }

FadeOut::FadeOut(float duration) : IntervalAction(duration) {}

void FadeOut::start(Node* target) {
    IntervalAction::start(target);
    if (target) from_ = target->getOpacity();
}

// Fades from the opacity found at start, not from 255: a node at 200 has 150 at t = 0.25. The
// value is rounded and clamped before it is narrowed to a byte.
void FadeOut::update(float t) {
    if (!target_) return;
    const float value = t >= 1.0f ? 0.0f : from_ * (1.0f - t);
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

// --- DelayTime ----------------------------------------------------------------------------

std::shared_ptr<DelayTime> DelayTime::create(float duration) { return std::make_shared<DelayTime>(duration); }

// --- Spawn --------------------------------------------------------------------------------

namespace {

// Must tolerate null entries, as it runs before the Spawn constructor has erased them. An empty
// list gives 0.
float longestDuration(const std::vector<std::shared_ptr<IntervalAction>>& actions) {
    float longest = 0.0f;
    for (const auto& a : actions) {
        if (a) longest = std::max(longest, a->duration());
    }
    return longest;
}

}  // namespace

std::shared_ptr<Spawn> Spawn::create(std::vector<std::shared_ptr<IntervalAction>> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}

// The base class is initialised before the members, so the durations are read from `actions`
// before the list is moved away.
Spawn::Spawn(std::vector<std::shared_ptr<IntervalAction>> actions)
    : IntervalAction(longestDuration(actions)), actions_(std::move(actions)) {
    // With the nulls gone, start(), update() and stop() can use each entry unchecked.
    actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
}

void Spawn::start(Node* target) {
    IntervalAction::start(target);
    for (const auto& a : actions_) a->start(target);
}

// The parts are started but never stepped: this sets their state through update() alone, so their
// own elapsed time stays at 0. With parts of 0.5 s and 2 s, t = 0.25 means 0.5 s have passed, so
// the first gets 1 and the second 0.25.
void Spawn::update(float t) {
    // Each part runs on the common clock and holds its end state once its own duration is over.
    const double elapsed = static_cast<double>(t) * duration_;
    for (const auto& a : actions_) {
        if (!target_) return;
        const double d = a->duration();
        // The end test also catches a part of zero duration before the division by d.
        const float local = (t >= 1.0f || elapsed >= d - kTimeEpsilon) ? 1.0f : static_cast<float>(elapsed / d);
        a->update(local);
    }
}

void Spawn::stop() {
    for (const auto& a : actions_) a->stop();
    IntervalAction::stop();
}

// --- Sequence -----------------------------------------------------------------------------

std::shared_ptr<Sequence> Sequence::create(std::vector<std::shared_ptr<Action>> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}

Sequence::Sequence(std::vector<std::shared_ptr<Action>> actions) : actions_(std::move(actions)) {
    actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
}

// Resets all progress, so a sequence can be run again, as a repeat does. With no children it is
// done at once.
void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    done_ = false;
    unused_ = 0.0;
    if (!actions_.empty()) actions_[0]->start(target);
}

// One step can finish several children. With children of 0.1 s and 0.3 s, a step of 0.25 s ends
// the first, and the 0.15 s left over takes the second halfway. An instant child hands on all the
// time it was given.
void Sequence::step(float dt) {
    if (done_ || !target_) return;
    double remaining = std::max(0.0f, dt);
    while (current_ < actions_.size()) {
        Action& child = *actions_[current_];
        child.step(static_cast<float>(remaining));
        // The child may have removed the node with cleanup, which stops this sequence.
        if (!target_) return;
        // An unfinished child has used up all the time, so nothing is carried on.
        if (!child.isDone()) return;
        // Has to be read before the child can be started again, since start() resets the time it
        // is worked out from.
        remaining = child.unusedTime();
        child.stop();
        ++current_;
        // The next child starts now, reading its start values from the node as it is now.
        if (current_ < actions_.size()) actions_[current_]->start(target_);
    }
    done_ = true;
    unused_ = remaining;
}

bool Sequence::isDone() const { return done_ || current_ >= actions_.size(); }

// Only the current child can hold the target: earlier ones were stopped as they ended, and later
// ones have not started. After the last child current_ equals the size, and no child is left to
// stop.
void Sequence::stop() {
    if (current_ < actions_.size()) actions_[current_]->stop();
    Action::stop();
}

// --- Repeat / RepeatForever ---------------------------------------------------------------

std::shared_ptr<Repeat> Repeat::create(std::shared_ptr<Action> action, unsigned times) {
    return std::make_shared<Repeat>(std::move(action), times);
}

Repeat::Repeat(std::shared_ptr<Action> action, unsigned times) : inner_(std::move(action)), times_(times) {
    // A null action means zero rounds, which is what lets start() and step() use inner_ without a
    // check.
    if (!inner_) times_ = 0;
}

void Repeat::start(Node* target) {
    Action::start(target);
    completed_ = 0;
    unused_ = 0.0;
    if (times_ > 0) inner_->start(target);
}

// Rounds that end within the step are followed by the next at once: three rounds of 0.1 s given
// 0.25 s complete two and put 0.05 s into the third. An instant inner action runs all its
// remaining rounds in one step, bounded by times_.
void Repeat::step(float dt) {
    if (!target_ || isDone()) return;
    double remaining = std::max(0.0f, dt);
    while (completed_ < times_) {
        inner_->step(static_cast<float>(remaining));
        if (!target_) return;
        if (!inner_->isDone()) return;
        remaining = inner_->unusedTime();
        inner_->stop();
        ++completed_;
        // Each round starts afresh, reading new start values.
        if (completed_ < times_) inner_->start(target_);
    }
    unused_ = remaining;
}

bool Repeat::isDone() const { return completed_ >= times_; }

void Repeat::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

std::shared_ptr<RepeatForever> RepeatForever::create(std::shared_ptr<Action> action) {
    return std::make_shared<RepeatForever>(std::move(action));
}

RepeatForever::RepeatForever(std::shared_ptr<Action> action) : inner_(std::move(action)) {}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) inner_->start(target);
}

// Never reports being done, so anything placed after it in a sequence is not reached. With a 0.1 s
// inner action, a step of 0.25 s leaves 0.15 s, then 0.05 s, which the third round uses up.
void RepeatForever::step(float dt) {
    if (!target_ || !inner_) return;
    double remaining = std::max(0.0f, dt);
    for (;;) {
        inner_->step(static_cast<float>(remaining));
        if (!target_) return;
        if (!inner_->isDone()) return;
        const double left = inner_->unusedTime();
        inner_->stop();
        // Restarted before the checks that may return, so the next step finds the inner action
        // running.
        inner_->start(target_);
        // A round that took no time (an instant inner action) runs once per step, not forever.
        if (left <= 0.0 || left >= remaining) return;
        // Reached only when the time left has shrunk but is not used up, so each pass has less to
        // hand out.
        remaining = left;
    }
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

// --- RemoveSelf / CallFunc ----------------------------------------------------------------

std::shared_ptr<RemoveSelf> RemoveSelf::create() { return std::make_shared<RemoveSelf>(); }

void RemoveSelf::start(Node* target) {
    Action::start(target);
    done_ = false;
    unused_ = 0.0;
}

// Both fields are set before the node is removed, so no member is touched after a call that can
// stop this action. The whole dt counts as unused, because the removal takes no time.
void RemoveSelf::step(float dt) {
    if (done_) return;
    done_ = true;
    unused_ = std::max(0.0f, dt);
    // Removing with cleanup stops this action (and whatever holds it); nothing runs on after.
    if (Node* node = target_) node->removeFromParent(true);
}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }

void CallFunc::start(Node* target) {
    Action::start(target);
    done_ = false;
    unused_ = 0.0;
}

// done_ is set before the call, so a step made from inside the function returns at once and does
// not call it again. The target is not checked, so the function runs without one too, and an empty
// function simply counts as done.
void CallFunc::step(float dt) {
    if (done_) return;
    done_ = true;
    unused_ = std::max(0.0f, dt);
    if (fn_) {
        // A copy: the function may stop the very action that holds it.
        auto fn = fn_;
        fn();
    }
}

}  // namespace engine
