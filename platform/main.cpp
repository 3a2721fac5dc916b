// Entry point of glowparlour: parses the options, picks the front end (desktop window or headless
// script runner) and starts the game the way the Android start-up does: services, the init hook,
// context attributes, the view, launch, then frames. The only file that sees both platform and game.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/paths.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/view.h"
#include "game/app/app_init.h"
#include "game/app/asset_check.h"
#include "platform/common/app_options.h"
#include "platform/common/echoed_text.h"
#include "platform/common/readable_folder.h"
#include "platform/common/installed_assets.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/monkey_runner.h"
#include "platform/headless/script.h"

namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitCannotStart = 1;
constexpr const char* kViewName = "Glow Parlour";

int usageError(const std::string& message) {
    std::fprintf(stderr, "glowparlour: %s\nTry 'glowparlour --help'.\n", message.c_str());
    return kExitBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string defaultAssets = platform::locateAssetsDir(platform::runningExecutablePath(),
                                                                GLOW_INSTALLED_ASSETS_RELATIVE, GLOW_DEFAULT_ASSETS_DIR);
    const platform::ParsedOptions parsed = platform::parseAppOptions(args, defaultAssets);
    if (!parsed.ok()) return usageError(parsed.error);
    const platform::AppOptions& options = parsed.options;
    if (options.help) {
        std::fputs(platform::usageText("glowparlour").c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("glowparlour %s\n", GLOW_VERSION);
        return 0;
    }
    if (!engine::fileExists(options.assetsDir)) {
        return usageError("assets folder " + platform::echoedPath(options.assetsDir) + " not found (build the game, or pass --assets DIR)");
    }
    // A folder that is there but cannot be read would start the game as nothing but placeholders.
    const std::string unreadable = platform::unreadableFile(options.assetsDir, game::assetsCheckedAtStartUp());
    if (!unreadable.empty()) {
        std::fprintf(stderr, "glowparlour: cannot read the assets folder %s: %s\n",
                     platform::echoedPath(options.assetsDir).c_str(), platform::echoedReason(unreadable).c_str());
        return kExitCannotStart;
    }

    std::unique_ptr<platform::Frontend> frontend;
    if (options.monkeyEvents > 0) {
        frontend = std::make_unique<platform::MonkeyRunner>(options);
    } else if (options.headless) {
        // The whole script is checked before the game starts, so a bad line runs nothing.
        std::string error;
        auto script = platform::loadScript(options.scriptPath, error);
        if (!script) return usageError(error);
        frontend = std::make_unique<platform::HeadlessRunner>(options, std::move(*script));
    } else {
        frontend = platform::makeDesktopFrontend(options);
    }
    if (!frontend->installServices()) return kExitCannotStart;

    glowparlourAppInit(nullptr, nullptr);
    engine::Application* app = engine::Application::instance();
    if (!app) {
        std::fprintf(stderr, "glowparlour: the game did not create its application object\n");
        return kExitCannotStart;
    }
    app->initContextAttributes();

    const engine::Size windowSize{static_cast<float>(options.width), static_cast<float>(options.height)};
    if (!frontend->openSurface(windowSize)) return kExitCannotStart;
    // The view exists before launch, as on the phone, so the game finds one and keeps its size.
    engine::SceneController::instance().setView(engine::View::create(kViewName, windowSize));

    app->applicationDidFinishLaunching();
    return frontend->run();
}
