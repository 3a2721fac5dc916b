// InputTranslator: SDL's mouse and finger events on the desktop window as the game's pointers, at
// device coordinates. The left mouse button is touch 0 (press = down, motion while pressed = move,
// release = up); each finger gets a touch id of its own from 1 up for as long as it is down.
// Leans on SDL's event structs and on the frame placement.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "engine/runtime/touch_dispatcher.h"
#include "platform/desktop/frame_placement.h"

namespace platform {

/// One pointer change, in device coordinates (view space: origin top-left, y down).
struct PointerEvent {
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int id = 0;
    engine::Vec2 position;
};

inline constexpr int kMouseTouchId = 0;

class InputTranslator {
public:
    /// For a frame of `device` pixels shown in a window of the same size until told otherwise.
    explicit InputTranslator(WindowSize device);

    /// The window's id (events of other windows are ignored; 0: any) and its size in the units of
    /// SDL's mouse positions.
    void setWindow(Uint32 windowId, WindowSize size);
    Uint32 windowId() const { return windowId_; }
    WindowSize device() const { return device_; }
    const FramePlacement& placement() const { return placement_; }

    /// The pointer change `e` makes, if it makes one. A press on a letterbox bar touches nothing;
    /// once a press is down, its moves and its release are kept on the frame's edge, so the game
    /// always sees the touch it began end.
    std::optional<PointerEvent> translate(const SDL_Event& e);

private:
    bool fromOtherWindow(Uint32 windowId) const { return windowId_ != 0 && windowId != 0 && windowId != windowId_; }
    engine::Vec2 toDevice(float windowX, float windowY) const;
    std::optional<PointerEvent> fromMouse(const SDL_Event& e);
    std::optional<PointerEvent> fromFinger(const SDL_TouchFingerEvent& f, Uint32 type);

    WindowSize device_;
    WindowSize window_;
    Uint32 windowId_ = 0;
    FramePlacement placement_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingerIds_;
    int nextFingerId_ = 1;
};

}  // namespace platform
