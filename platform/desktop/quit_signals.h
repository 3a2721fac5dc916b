// QuitSignals: SIGTERM and SIGINT ask the window loop to quit, as closing the window does, and the
// loop sees the request at its next frame. A main thread that is stuck (a blocking call that never
// returns) never gets there, so the process still ends: a second signal ends it at once, and a
// watchdog thread ends it when the loop has not finished within the grace period after the first.
#pragma once

namespace platform {

/// Seconds between the first quit signal and the watchdog ending a process whose loop did not stop.
inline constexpr int kQuitGraceSeconds = 3;

/// Installs the handlers (in place of SDL's, which only queue an event that a stuck loop never
/// reads) and starts the watchdog. Once per process; later calls do nothing.
void installQuitSignals();
/// True once SIGTERM or SIGINT arrived.
bool quitSignalled();

}  // namespace platform
