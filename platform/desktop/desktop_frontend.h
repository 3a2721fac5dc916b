// The desktop front end: an SDL2 window showing the game's frames (DesktopWindow), mouse and
// touch input as touches and keys for the overlays (DesktopInput), SDL2_mixer sound, the desktop
// host and the message-box overlay (ModalOverlays).
#pragma once

#include <memory>

#include "platform/common/app_options.h"
#include "platform/common/frontend.h"

namespace platform {

/// Environment switch that keeps the share buttons from opening a browser or mail client
/// (tests set it; the window test hook implies it).
inline constexpr const char* kNoExternalOpenVariable = "GLOWPARLOUR_NO_EXTERNAL";

/// Environment variable naming a file the window writes at exit with one line per frame run (its
/// work and where it went: events, the game's frame, compose, show), for tracing slow frames.
inline constexpr const char* kFrameLogVariable = "GLOWPARLOUR_FRAME_LOG";

/// Environment variable giving the number of threads the compose (and the window's copy) run on,
/// the caller included; unset: the machine's default. For measuring against a one-thread compose.
inline constexpr const char* kComposeThreadsVariable = "GLOWPARLOUR_COMPOSE_THREADS";

std::unique_ptr<Frontend> makeDesktopFrontend(const AppOptions& options);

}  // namespace platform
