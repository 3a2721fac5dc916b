// Entry point of the browser build: reads the page address's settings (the page passes its query
// string as the one argument) and starts the game the way platform/main.cpp does: services, the
// init hook, context attributes, the view, launch; then the web front end's frame loop, which goes
// on after main returns (the runtime stays up). The only web file that sees the game.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/view.h"
#include "game/app/app_init.h"
#include "platform/web/js_page.h"
#include "platform/web/web_frontend.h"
#include "platform/web/web_options.h"

namespace {

constexpr const char* kViewName = "Glow Parlour";

int cannotStart(const std::string& message) {
    std::fprintf(stderr, "glowparlour: %s\n", message.c_str());
    platform::showStartError(message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const platform::ParsedWebOptions parsed = platform::parseWebOptions(argc > 1 ? argv[1] : "");
    if (!parsed.ok()) return cannotStart(parsed.error);
    const platform::WebOptions& options = parsed.options;

    // The frame loop runs after main returns, so the front end lives as long as the page.
    static std::unique_ptr<platform::Frontend> frontend = platform::makeWebFrontend(options);
    if (!frontend->installServices()) return cannotStart("the game's services cannot start");

    glowparlourAppInit(nullptr, nullptr);
    engine::Application* app = engine::Application::instance();
    if (!app) return cannotStart("the game did not create its application object");
    app->initContextAttributes();

    const engine::Size windowSize{static_cast<float>(options.width), static_cast<float>(options.height)};
    if (!frontend->openSurface(windowSize)) return cannotStart("the canvas cannot be set up");
    engine::SceneController::instance().setView(engine::View::create(kViewName, windowSize));

    app->applicationDidFinishLaunching();
    return frontend->run();
}
