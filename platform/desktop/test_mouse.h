// TestMouse: the desktop's hidden test hooks' mouse. The clicks and drags given on the command
// line become SDL mouse events in window pixels, pushed through SDL's own queue before the frames
// they belong to, so they take the path a real mouse takes (input translator, pointer router).
// Leans on SDL's event structs and the parsed options.
#pragma once

#include <SDL.h>

#include <limits>
#include <vector>

#include "platform/common/app_options.h"

namespace platform {

class TestMouse {
public:
    TestMouse(std::vector<AppOptions::TestClick> clicks, std::vector<AppOptions::TestDrag> drags);

    bool empty() const { return clicks_.empty() && drags_.empty(); }

    /// The events due before `frame` (counted from 1) for window `windowId`: releases first, then
    /// presses, then motions, so a press may follow a release before the same frame.
    std::vector<SDL_Event> eventsBefore(long long frame, Uint32 windowId) const;
    /// The first frame from `frame` on that has events due before it; kNoFrame when none has.
    long long nextFrameWithEvents(long long frame) const;
    static constexpr long long kNoFrame = std::numeric_limits<long long>::max();
    /// Pushes the events due before `frame` into SDL's queue, once per frame however often it is
    /// asked (the loop also asks while it idles without running a frame).
    void pushBefore(long long frame, Uint32 windowId);

private:
    std::vector<AppOptions::TestClick> clicks_;
    std::vector<AppOptions::TestDrag> drags_;
    long long lastPushed_ = 0;
};

}  // namespace platform
