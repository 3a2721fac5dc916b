// The desktop front end of a build without one (a cross build for another CPU, whose SDL2 packages
// do not install beside the native ones): it says so and starts nothing; the headless runner and
// the monkey work as everywhere.
#include <cstdio>
#include <memory>

#include "platform/desktop/desktop_frontend.h"

namespace platform {

namespace {

class DesktopUnavailable : public Frontend {
public:
    bool installServices() override {
        std::fprintf(stderr,
                     "glowparlour: this build has no desktop window; play a script with --headless --script FILE, "
                     "or random play with --monkey N\n");
        return false;
    }
    bool openSurface(engine::Size) override { return false; }
    int run() override { return 1; }
};

}  // namespace

std::unique_ptr<Frontend> makeDesktopFrontend(const AppOptions&) { return std::make_unique<DesktopUnavailable>(); }

}  // namespace platform
