// Frontend: what main() needs from a front end (desktop window or headless runner) around the
// game's start-up: services before the init hook, a surface after the context attributes, a run.
#pragma once

#include "engine/base/geometry.h"

namespace platform {

class Frontend {
public:
    virtual ~Frontend() = default;
    /// Before the game's init hook: audio, message box, host, writable and assets folders.
    virtual bool installServices() = 0;
    /// After the application gave its context attributes, before the view is handed to the engine.
    virtual bool openSurface(engine::Size windowSize) = 0;
    /// After launch: runs frames until the end; returns the process's exit status.
    virtual int run() = 0;
};

}  // namespace platform
