// View: the drawing surface the platform front end makes before launch: a name and a frame size
// in window units (no design resolution), plus the context attributes every view is made with.
#pragma once

#include <memory>
#include <string>

#include "engine/base/geometry.h"

namespace engine {

struct ContextAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    constexpr bool operator==(const ContextAttributes&) const = default;
};

class View {
public:
    static std::shared_ptr<View> create(std::string name, Size frameSize);
    View(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize) {}

    const std::string& name() const { return name_; }
    Size frameSize() const { return frameSize_; }
    void setFrameSize(Size s) { frameSize_ = s; }

    /// Attributes for all views; the application sets them before a context is made.
    static void setContextAttributes(const ContextAttributes& attrs);
    static ContextAttributes contextAttributes();

    /// Window size of a view made without a front end (tests).
    static constexpr Size kDefaultFrameSize{768.0f, 1024.0f};

private:
    std::string name_;
    Size frameSize_;
};

}  // namespace engine
