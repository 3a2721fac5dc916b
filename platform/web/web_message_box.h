// WebMessageBox: the engine's message box as a box on the page (title, text, OK), queued there.
#pragma once

#include "engine/services/message_box.h"
#include "platform/web/web_page.h"

namespace platform {

class WebMessageBox : public engine::MessageBox {
public:
    explicit WebMessageBox(WebPage& page) : page_(page) {}
    void show(const std::string& title, const std::string& text) override { page_.showMessage(title, text); }

private:
    WebPage& page_;
};

}  // namespace platform
