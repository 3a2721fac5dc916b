// The process-wide Java VM pointer; set once by the Android start-up, read from any thread.
#include "engine/services/host_vm.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<_JavaVM*> gJavaVM{nullptr};

}  // namespace

_JavaVM* hostJavaVM() { return gJavaVM.load(std::memory_order_acquire); }

void setHostJavaVM(_JavaVM* vm) { gJavaVM.store(vm, std::memory_order_release); }

}  // namespace engine
