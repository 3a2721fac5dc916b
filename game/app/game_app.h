// GameApp: the game's application object. It asks for the drawing context, sets up the view and
// frame rate, decides the device profile, seeds the sound setting on the first run, puts the game
// state to its start values and shows the title screen. It holds no state of its own.
#pragma once

#include "engine/base/geometry.h"
#include "engine/runtime/application.h"

namespace game {

/// True for the four window sizes of the tall-phone profile (exact comparison of both numbers).
bool isTallPhoneWindow(engine::Size windowSize);

class GameApp : public engine::Application {
public:
    /// Red, green, blue and alpha 8 bits, depth 24, stencil 8, for every view.
    void initContextAttributes() override;
    /// The start-up: view, frame rate, device profile, sound setting, LevelIndex, title screen.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop; the audio is left alone.
    void applicationDidEnterBackground() override;
    /// Starts the frame loop again; the audio is left alone.
    void applicationWillEnterForeground() override;
};

}  // namespace game
