// Access to the host's Java VM. The Android start-up would set it; on the desktop and in headless
// runs none is set and requests go to the engine's Host instead.
#pragma once

struct _JavaVM;

namespace engine {

/// The running Java VM, or null.
_JavaVM* hostJavaVM();
void setHostJavaVM(_JavaVM* vm);

}  // namespace engine
