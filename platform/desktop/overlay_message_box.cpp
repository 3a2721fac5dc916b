// The desktop message box's queue; drawing and the OK button live in the front end's overlay.
#include "platform/desktop/overlay_message_box.h"

#include "engine/base/log.h"

namespace platform {

void OverlayMessageBox::show(const std::string& title, const std::string& text) {
    engine::logDebug("message", "%s: %s", title.c_str(), text.c_str());
    queue_.emplace_back(title, text);
    if (queue_.size() == 1) ++revision_;
}

void OverlayMessageBox::dismiss() {
    if (queue_.empty()) return;
    queue_.pop_front();
    ++revision_;
}

}  // namespace platform
