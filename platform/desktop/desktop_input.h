// DesktopInput: every SDL event of the desktop window goes here. Mouse and fingers become
// pointers at device coordinates (InputTranslator) that go to the overlays or the game
// (PointerRouter); keys go to the overlays; focus and minimising to the FocusTracker; a size
// change moves the frame's placement; closing the window asks the front end to stop.
#pragma once

#include <SDL.h>

#include <utility>

#include "platform/desktop/focus_tracker.h"
#include "platform/desktop/input_translator.h"
#include "platform/desktop/modal_overlays.h"
#include "platform/desktop/pointer_router.h"

namespace platform {

class DesktopInput {
public:
    /// For a frame of `device` pixels, under `overlays`.
    DesktopInput(WindowSize device, ModalOverlays& overlays) : translator_(device), router_(overlays), overlays_(overlays) {}

    /// The window's id and size, as it is opened.
    void setWindow(Uint32 windowId, WindowSize size) { translator_.setWindow(windowId, size); }
    /// Handles one event; `now` is the front end's clock in seconds.
    void handle(const SDL_Event& e, double now);

    /// The player closed the window (or the session asked the program to end).
    bool quitRequested() const { return quitRequested_; }
    /// Whether F11 or Alt+Enter asked to switch between full screen and the window since the last
    /// call (two presses ask for no switch).
    bool takeFullscreenToggle() { return std::exchange(fullscreenToggle_, false); }
    const FocusTracker& focus() const { return focus_; }
    const InputTranslator& translator() const { return translator_; }

private:
    void windowEvent(const SDL_WindowEvent& e);

    InputTranslator translator_;
    PointerRouter router_;
    ModalOverlays& overlays_;
    FocusTracker focus_;
    bool quitRequested_ = false;
    bool fullscreenToggle_ = false;
};

}  // namespace platform
