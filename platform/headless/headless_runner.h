// HeadlessRunner: plays a script against the game on the virtual clock (1/60 s per frame), with
// the engine's recorders as audio, message box and host, and writes the dumps and shots it asks for.
#pragma once

#include <functional>
#include <string>

#include "engine/render/frame_composer.h"
#include "platform/common/app_options.h"
#include "platform/common/frontend.h"
#include "platform/headless/script.h"

namespace platform {

class HeadlessRunner : public Frontend {
public:
    HeadlessRunner(const AppOptions& options, Script script);

    /// Recorders, writable and assets folders, a fixed random seed.
    bool installServices() override;
    /// Nothing to open: frames are drawn only when a shot or the time-lapse asks for one.
    bool openSurface(engine::Size windowSize) override;
    /// Runs every command. 0 at the script's end; 2 (after a message on stderr naming the script
    /// line) when an output cannot be written or a recording was made in another window; 3 when a
    /// recording's checkpoint does not match its replay, or the recording was cut short.
    int run() override;

    /// For the frame-cost bench: every frame is composed as a window composes it, the time-lapse
    /// sampling from it only when `timeLapse`, and each frame's work time (input, game, compose,
    /// sampling) goes to `frameTime`, in seconds. Before run().
    void measureFrames(bool timeLapse, std::function<void(double seconds)> frameTime);

private:
    bool runCommand(const ScriptCommand& cmd);
    void runFrames(long long count);
    bool writeDump(const ScriptCommand& cmd);
    bool writeShot(const ScriptCommand& cmd);
    bool fail(const ScriptCommand& cmd, const std::string& why);
    bool checkSession(const ScriptCommand& cmd);
    /// Whether the replay is at the checkpoint's frame in the checkpoint's state.
    bool checkCheckpoint(const ScriptCommand& cmd);

    AppOptions options_;
    Script script_;
    /// The frames the time-lapse samples, composed only at its samples.
    engine::FrameComposer composer_;
    bool composeEveryFrame_ = false;
    bool timeLapseOn_ = true;
    std::function<void(double)> frameTime_;
    long long framesRun_ = 0;
    /// The frame of the last checkpoint that matched.
    long long lastMatch_ = 0;
    bool ended_ = false;
    int failStatus_ = 2;
};

/// Exit status of a replay that parts from its recording.
inline constexpr int kExitReplayParted = 3;

/// Makes the folder an output file goes into; false when it cannot exist.
bool makeParentDirectory(const std::string& filePath);

}  // namespace platform
