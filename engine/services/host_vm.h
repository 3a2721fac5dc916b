// Access to the host's Java VM. The Android start-up would set it; on the desktop and in headless
// runs none is set and requests go to the engine's Host instead.
#pragma once

struct JavaVM_;

namespace engine {

/// The running Java VM, or null.
JavaVM_* hostJavaVM();
void setHostJavaVM(JavaVM_* vm);

}  // namespace engine
