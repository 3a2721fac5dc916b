// One reset for everything the engine keeps for the whole process, so that a test (or a run that
// starts over) finds the engine as a fresh process does.
#pragma once

namespace engine {

/// Puts every piece of process-wide state back to its launch value, by running the reset each
/// owner registered beside its state (engine/base/process_reset.h): the scene controller (scene,
/// view, timers, actions, touch listeners and queued touches, texture cache and assets folder,
/// frame drawer, clock), the services (recording audio, message box and host, the seeded random
/// source at its launch seed, no state reporter, no settings store open, no writable directory
/// chosen), the host request log, no host Java VM, the colour mask all on, the default context
/// attributes, the layer init check, the log (stderr sink, no recent lines), and whatever else
/// the program links in registers (the game registers its state). Live LogCapture objects keep
/// capturing; the application object stays registered.
void resetProcessState();

}  // namespace engine
