// The registry of process-wide state: each owner of state that lives for the whole process
// registers, in the source file that defines the state, how to put it back. The one reset
// (engine::resetProcessState) runs what is registered, so a new piece of state is reset as soon
// as its owner registers it, with no list elsewhere to remember.
#pragma once

#include <string>
#include <vector>

namespace engine {

/// When an owner's reset runs relative to the others; within a stage the order is not fixed.
enum class ResetStage {
    Scenes,    ///< first: what goes with the scenes may still use the services and log meanwhile
    Services,  ///< services and plain settings
    Log,       ///< last: every reset before it may log
};

/// Registers how to put one owner's process-wide state back to its launch value. Hold the result
/// in a namespace-scope constant beside the state's definition, so the registration is linked in
/// whenever the state is:
///     [[maybe_unused]] const bool kResetRegistered =
///         registerProcessReset("colour mask", ResetStage::Services, [] { ... });
/// Always returns true.
bool registerProcessReset(const char* owner, ResetStage stage, void (*reset)());

/// Runs every registered reset, stage by stage.
void runProcessResets();

/// The registered owners in the order their resets run.
std::vector<std::string> processResetOwners();

}  // namespace engine
