// ModalOverlays: the overlays that cover the game and take its input while they show: the video
// advert placeholder (a few seconds, or until a press or Escape) and the message box (until its OK
// button is clicked, or Enter, Space or Escape is pressed). What they show, where the OK button
// is, and what a press, release or key does to them. Leans on the message-box queue and the
// overlay painter.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/base/geometry.h"
#include "engine/render/image.h"
#include "platform/desktop/overlay_message_box.h"
#include "platform/desktop/overlay_painter.h"
#include "platform/desktop/window_fit.h"

namespace platform {

/// How long the video advert placeholder stays up, in real seconds.
inline constexpr double kAdvertSeconds = 2.5;

class ModalOverlays {
public:
    /// Overlays for frames of `frame` pixels over the messages of `box`.
    ModalOverlays(OverlayMessageBox& box, WindowSize frame) : box_(box), frame_(frame) {}

    void showAdvert(double now) { advertUntil_ = now + kAdvertSeconds; }
    bool advertShowing(double now) const { return advertUntil_ > now; }
    bool messageShowing() const { return box_.hasMessage(); }
    /// True while an overlay lies over the game.
    bool covering(double now) const { return advertShowing(now) || messageShowing(); }

    /// A pointer pressed or released on the overlays (device coordinates). A press closes the
    /// advert; a press on OK followed by the same pointer's release on OK answers the message.
    void press(int pointerId, engine::Vec2 position, double now);
    void release(int pointerId, engine::Vec2 position);
    /// A key pressed: true when an overlay took it.
    bool key(SDL_Keycode key, double now);

    /// What shows now; the frame must be laid out anew whenever it changes.
    struct Look {
        bool advert = false;
        std::optional<unsigned> message;  // the revision of the message showing
        bool operator==(const Look&) const = default;
    };
    Look look(double now) const;

    /// Lays the overlays that show now over `frame` (advert under the message box), within
    /// `within` only.
    void drawOnto(engine::Image& frame, double now, engine::PixelBox within);
    void drawOnto(engine::Image& frame, double now) { drawOnto(frame, now, {0, 0, frame.width, frame.height}); }
    /// The message box on screen as it is drawn, with its OK button (empty while none shows).
    const MessageBoxOverlay& message();

private:
    void answerMessage();

    OverlayMessageBox& box_;
    WindowSize frame_;
    double advertUntil_ = -1;
    OverlayPicture advert_;
    /// The message drawn into message_ (by its revision), painted again only when it changes.
    std::optional<unsigned> messageRevision_;
    MessageBoxOverlay message_;
    /// The pointer that pressed OK on the message showing.
    std::optional<int> okPressedBy_;
};

}  // namespace platform
