// OverlayMessageBox: the desktop message box. show() never blocks: it queues the message, and the
// front end draws the first one over the frame until the player presses its OK button.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "engine/services/message_box.h"

namespace platform {

class OverlayMessageBox : public engine::MessageBox {
public:
    void show(const std::string& title, const std::string& text) override;

    bool hasMessage() const { return !queue_.empty(); }
    /// The message on screen (title, text); only while hasMessage().
    const std::pair<std::string, std::string>& current() const { return queue_.front(); }
    /// OK pressed: the next queued message, if any, comes up.
    void dismiss();
    /// Bumped whenever the message on screen changes, so the overlay is drawn anew only then.
    unsigned revision() const { return revision_; }

private:
    std::deque<std::pair<std::string, std::string>> queue_;
    unsigned revision_ = 0;
};

}  // namespace platform
