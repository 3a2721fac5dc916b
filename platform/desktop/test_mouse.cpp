// The test mouse's events. A drag's k-th motion (k = 1 .. M) lies k/M of the way from its start
// to its end, rounded to a window pixel, as the headless script's drag spaces its moves.
#include "platform/desktop/test_mouse.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

SDL_Event button(bool press, int x, int y, Uint32 windowId) {
    SDL_Event e{};
    e.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = press ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(int x, int y, int fromX, int fromY, Uint32 windowId) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = x - fromX;
    e.motion.yrel = y - fromY;
    return e;
}

/// The window pixel `k` of `steps` of the way from `from` to `to`.
int along(int from, int to, long long k, int steps) {
    return static_cast<int>(std::lround(from + (static_cast<double>(to) - from) * static_cast<double>(k) / steps));
}

}  // namespace

TestMouse::TestMouse(std::vector<AppOptions::TestClick> clicks, std::vector<AppOptions::TestDrag> drags)
    : clicks_(std::move(clicks)), drags_(std::move(drags)) {}

std::vector<SDL_Event> TestMouse::eventsBefore(long long frame, Uint32 windowId) const {
    std::vector<SDL_Event> releases, presses, motions;
    for (const AppOptions::TestClick& c : clicks_) {
        if (frame == c.frame) presses.push_back(button(true, c.x, c.y, windowId));
        if (frame == c.frame + 1LL) releases.push_back(button(false, c.x, c.y, windowId));
    }
    for (const AppOptions::TestDrag& d : drags_) {
        const long long k = frame - d.frame;
        if (k == 0) {
            presses.push_back(button(true, d.x1, d.y1, windowId));
        } else if (k >= 1 && k <= d.frames) {
            motions.push_back(motion(along(d.x1, d.x2, k, d.frames), along(d.y1, d.y2, k, d.frames),
                                     along(d.x1, d.x2, k - 1, d.frames), along(d.y1, d.y2, k - 1, d.frames), windowId));
        } else if (k == d.frames + 1LL) {
            releases.push_back(button(false, d.x2, d.y2, windowId));
        }
    }
    std::vector<SDL_Event> events = std::move(releases);
    events.insert(events.end(), presses.begin(), presses.end());
    events.insert(events.end(), motions.begin(), motions.end());
    return events;
}

long long TestMouse::nextFrameWithEvents(long long frame) const {
    long long next = kNoFrame;
    // Each click or drag has events before every frame of one span: press to release.
    const auto span = [&](long long first, long long last) {
        if (last >= frame) next = std::min(next, std::max(first, frame));
    };
    for (const AppOptions::TestClick& c : clicks_) span(c.frame, c.frame + 1LL);
    for (const AppOptions::TestDrag& d : drags_) span(d.frame, d.frame + d.frames + 1LL);
    return next;
}

void TestMouse::pushBefore(long long frame, Uint32 windowId) {
    if (frame == lastPushed_) return;
    lastPushed_ = frame;
    for (SDL_Event& e : eventsBefore(frame, windowId)) SDL_PushEvent(&e);
}

}  // namespace platform
