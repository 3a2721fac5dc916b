// View: the platform's drawing surface and the context attributes shared by every view.
#include "engine/runtime/view.h"

namespace engine {
namespace {

ContextAttributes sharedAttributes;

}  // namespace

std::shared_ptr<View> View::create(std::string name, Size frameSize) {
    return std::make_shared<View>(std::move(name), frameSize);
}

void View::setContextAttributes(const ContextAttributes& attrs) { sharedAttributes = attrs; }

ContextAttributes View::contextAttributes() { return sharedAttributes; }

}  // namespace engine
