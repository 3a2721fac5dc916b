// HeadlessRunner: plays a script against the game on the virtual clock (1/60 s per frame), with
// the engine's recorders as audio, message box and host, and writes the dumps and shots it asks for.
#pragma once

#include <string>

#include "platform/common/app_options.h"
#include "platform/common/frontend.h"
#include "platform/headless/script.h"

namespace platform {

class HeadlessRunner : public Frontend {
public:
    HeadlessRunner(const AppOptions& options, Script script);

    /// Recorders, writable and assets folders, a fixed random seed.
    bool installServices() override;
    /// Nothing to open: frames are drawn only when a shot asks for one.
    bool openSurface(engine::Size) override { return true; }
    /// Runs every command. 0 at the script's end; 2 (after a message on stderr naming the script
    /// line) when an output cannot be written.
    int run() override;

private:
    bool runCommand(const ScriptCommand& cmd);
    void runFrames(long long count);
    bool writeDump(const ScriptCommand& cmd);
    bool writeShot(const ScriptCommand& cmd);
    bool fail(const ScriptCommand& cmd, const std::string& why);

    AppOptions options_;
    Script script_;
};

/// Makes the folder an output file goes into; false when it cannot exist.
bool makeParentDirectory(const std::string& filePath);

}  // namespace platform
