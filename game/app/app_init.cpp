// The application-init hook: creates the one GameApp of the process and keeps it until exit.
#include "game/app/app_init.h"

#include <memory>

#include "engine/base/log.h"
#include "game/app/game_app.h"

void glowparlourAppInit(void* /*env*/, void* /*activity*/) {
    engine::log(engine::LogLevel::Debug, "main", "glowparlour app init");
    // Lives as long as the process: the engine drives it through Application::instance().
    static std::unique_ptr<game::GameApp> app;
    if (!app) app = std::make_unique<game::GameApp>();
}
