// Application: the base of the game's application object. The platform start-up creates it (through
// the game's init hook), asks it for context attributes, then reports launch, background and
// foreground.
#pragma once

namespace engine {

class Application {
public:
    /// Registers itself as the running application (there is one per process).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application, or null before one is made.
    static Application* instance();

    /// Asked before the drawing context is made.
    virtual void initContextAttributes() {}
    /// Launching has finished: set up and show the first screen. Returns success.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
