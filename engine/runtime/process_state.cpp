// The process-wide reset: every owner of process-wide state registers its own reset beside the
// state (engine/base/process_reset.h); this runs them, the scenes first (their nodes may still
// use services and log while they go) and the log last.
#include "engine/runtime/process_state.h"

#include "engine/base/process_reset.h"

namespace engine {

void resetProcessState() { runProcessResets(); }

}  // namespace engine
