// The modal overlays' hit tests and keys, and their pictures painted on demand. The OK button is
// hit-tested against the very layout that is drawn for the message on screen.
#include "platform/desktop/modal_overlays.h"

namespace platform {

const MessageBoxOverlay& ModalOverlays::message() {
    if (!messageShowing()) {
        // Nothing to draw, and an OK button of no size that no press can hit.
        message_ = MessageBoxOverlay();
        messageRevision_.reset();
    } else if (messageRevision_ != box_.revision()) {
        messageRevision_ = box_.revision();
        message_ = paintMessageBox(frame_.width, frame_.height, box_.current().first, box_.current().second);
    }
    return message_;
}

void ModalOverlays::answerMessage() {
    // A press on OK held while a key answers the message does not answer the next one too.
    okPressedBy_.reset();
    box_.dismiss();
}

void ModalOverlays::press(int pointerId, engine::Vec2 position, double now) {
    // The message box is drawn above the advert, so it is the one pressed while both show.
    if (!messageShowing()) {
        if (advertShowing(now)) advertUntil_ = -1;
        return;
    }
    if (message().okButton.contains(position.x, position.y)) {
        okPressedBy_ = pointerId;
    } else if (okPressedBy_ == pointerId) {
        okPressedBy_.reset();
    }
}

void ModalOverlays::release(int pointerId, engine::Vec2 position) {
    if (okPressedBy_ != pointerId) return;
    okPressedBy_.reset();
    // Like any button: released off OK, the press answers nothing.
    if (messageShowing() && message().okButton.contains(position.x, position.y)) {
        answerMessage();
    }
}

bool ModalOverlays::key(SDL_Keycode key, double now) {
    // Enter, Space or Escape answer the message box, as its OK button does.
    const bool answers = key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE || key == SDLK_ESCAPE;
    if (messageShowing() && answers) {
        answerMessage();
        return true;
    }
    if (advertShowing(now) && key == SDLK_ESCAPE) {
        advertUntil_ = -1;
        return true;
    }
    return false;
}

ModalOverlays::Look ModalOverlays::look(double now) const {
    Look look;
    look.advert = advertShowing(now);
    if (messageShowing()) look.message = box_.revision();
    return look;
}

void ModalOverlays::drawOnto(engine::Image& frame, double now, engine::PixelBox within) {
    if (advertShowing(now)) {
        if (advert_.empty()) advert_ = paintAdvert(frame_.width, frame_.height);
        advert_.compositeOnto(frame, within);
    }
    if (messageShowing()) message().picture.compositeOnto(frame, within);
}

}  // namespace platform
