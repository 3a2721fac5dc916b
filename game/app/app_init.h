// The application-init hook: the platform start-up calls it once, before anything else of the
// game runs, to create the single GameApp (which registers itself as the running application).
#pragma once

/// Logs one debug line under "main" and creates the process's GameApp; a second call creates
/// nothing. `env` and `activity` (the Android start-up's arguments) are not used.
void glowparlourAppInit(void* env, void* activity);
