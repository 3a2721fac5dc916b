// The process-wide Java VM pointer; set once by the Android start-up, read from any thread.
#include "engine/services/host_vm.h"

#include <atomic>

#include "engine/base/process_reset.h"

namespace engine {

namespace {

std::atomic<JavaVM_*> gJavaVM{nullptr};

[[maybe_unused]] const bool kResetRegistered =
    registerProcessReset("host Java VM", ResetStage::Services, [] { gJavaVM.store(nullptr, std::memory_order_release); });

}  // namespace

JavaVM_* hostJavaVM() { return gJavaVM.load(std::memory_order_acquire); }

void setHostJavaVM(JavaVM_* vm) { gJavaVM.store(vm, std::memory_order_release); }

}  // namespace engine
