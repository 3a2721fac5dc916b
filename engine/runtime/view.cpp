// View: the platform's drawing surface and the context attributes shared by every view.
#include "engine/runtime/view.h"

#include "engine/base/process_reset.h"

namespace engine {
namespace {

ContextAttributes sharedAttributes;

[[maybe_unused]] const bool kResetRegistered = registerProcessReset(
    "context attributes", ResetStage::Services, [] { sharedAttributes = ContextAttributes{}; });

}  // namespace

std::shared_ptr<View> View::create(std::string name, Size frameSize) {
    return std::make_shared<View>(std::move(name), frameSize);
}

void View::setContextAttributes(const ContextAttributes& attrs) { sharedAttributes = attrs; }

ContextAttributes View::contextAttributes() { return sharedAttributes; }

}  // namespace engine
