// The process-wide Java VM pointer; set once by the Android start-up, read from any thread.
#include "engine/services/host_vm.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<JavaVM_*> gJavaVM{nullptr};

}  // namespace

JavaVM_* hostJavaVM() { return gJavaVM.load(std::memory_order_acquire); }

void setHostJavaVM(JavaVM_* vm) { gJavaVM.store(vm, std::memory_order_release); }

}  // namespace engine
