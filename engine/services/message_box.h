// MessageBox: the platform's non-blocking alert with a title and a text. The desktop draws an
// overlay with an OK button; headless runs and tests record it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const std::string& title, const std::string& text) = 0;
};

class RecordingMessageBox : public MessageBox {
public:
    void show(const std::string& title, const std::string& text) override { shown_.emplace_back(title, text); }
    const std::vector<std::pair<std::string, std::string>>& shown() const { return shown_; }

private:
    std::vector<std::pair<std::string, std::string>> shown_;
};

}  // namespace engine
