// Mouse and finger events to pointer events. With no logical size on the renderer SDL leaves
// mouse positions in window pixels and gives fingers as fractions of the window; the mapping to
// the device is all done here.
#include "platform/desktop/input_translator.h"

namespace platform {

// Each SDL event goes by its type to the mouse or the finger path, and both end in toDevice, which
// maps window units to device pixels through the placement setWindow computed last. mouseDown_ and
// fingerIds_ remember the presses that were accepted, so a move or release without one yields
// nothing. The constructor starts with window id 0, which lets events of any window through, and a
// window as large as the device.
InputTranslator::InputTranslator(WindowSize device) : device_(device) { setWindow(0, device); }

void InputTranslator::setWindow(Uint32 windowId, WindowSize size) {
    windowId_ = windowId;
    window_ = size;
    placement_ = placeFrame(size, device_);
}

engine::Vec2 InputTranslator::toDevice(float windowX, float windowY) const {
    return windowToDevice({windowX, windowY}, placement_, device_);
}

std::optional<PointerEvent> InputTranslator::translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: return fromMouse(e);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return fromFinger(e.tfinger, e.type);
        default: return std::nullopt;
    }
}

std::optional<PointerEvent> InputTranslator::fromMouse(const SDL_Event& e) {
    // SDL also reports each finger as a mouse; the finger events carry those touches already.
    if (e.type == SDL_MOUSEMOTION) {
        // Motion counts only while an accepted press is held, so hovering, or dragging after a
        // press on a bar, moves no pointer.
        if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID || fromOtherWindow(e.motion.windowID)) {
            return std::nullopt;
        }
        return PointerEvent{engine::TouchPhase::Moved, kMouseTouchId,
                            toDevice(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))};
    }
    const SDL_MouseButtonEvent& b = e.button;
    if (b.button != SDL_BUTTON_LEFT || b.which == SDL_TOUCH_MOUSEID || fromOtherWindow(b.windowID)) return std::nullopt;
    const engine::Vec2 window{static_cast<float>(b.x), static_cast<float>(b.y)};
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (mouseDown_ || !placement_.contains(window)) return std::nullopt;
        mouseDown_ = true;
        return PointerEvent{engine::TouchPhase::Began, kMouseTouchId, toDevice(window.x, window.y)};
    }
    if (!mouseDown_) return std::nullopt;
    mouseDown_ = false;
    return PointerEvent{engine::TouchPhase::Ended, kMouseTouchId, toDevice(window.x, window.y)};
}

std::optional<PointerEvent> InputTranslator::fromFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
    if (fromOtherWindow(f.windowID)) return std::nullopt;
    // Scaling by the window size gives the units mouse positions have: x = 0.25 in a window 800
    // wide becomes 200.
    const float windowX = f.x * static_cast<float>(window_.width);
    const float windowY = f.y * static_cast<float>(window_.height);
    auto known = fingerIds_.find(f.fingerId);
    if (type == SDL_FINGERDOWN) {
        if (known != fingerIds_.end() || !placement_.contains({windowX, windowY})) return std::nullopt;
        // Numbers only go up, so a finger that lifts and presses again gets a new id: first 1,
        // then 2. Refused presses use up none.
        const int id = nextFingerId_++;
        fingerIds_[f.fingerId] = id;
        return PointerEvent{engine::TouchPhase::Began, id, toDevice(windowX, windowY)};
    }
    if (known == fingerIds_.end()) return std::nullopt;
    const int id = known->second;
    if (type == SDL_FINGERUP) {
        // The id was copied out above because erasing makes `known` invalid.
        fingerIds_.erase(known);
        return PointerEvent{engine::TouchPhase::Ended, id, toDevice(windowX, windowY)};
    }
    return PointerEvent{engine::TouchPhase::Moved, id, toDevice(windowX, windowY)};
}

}  // namespace platform
