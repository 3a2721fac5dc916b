// The engine's platform services in one place: audio, settings, message box, host, the writable
// directory, and a reporter of game state for dumps. The platform front end installs real ones;
// until then headless recorders are used.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/field_report.h"

namespace engine {

class AudioEngine;
class Host;
class MessageBox;
class SettingsStore;

AudioEngine& audio();
void installAudio(std::unique_ptr<AudioEngine> engine);

MessageBox& messageBox();
void installMessageBox(std::unique_ptr<MessageBox> box);

Host& host();
void installHost(std::unique_ptr<Host> host);

/// The writable directory (made on first use). Desktop default: $XDG_DATA_HOME/glowparlour or
/// ~/.local/share/glowparlour.
const std::string& writableDirectory();
void setWritableDirectory(std::string dir);
std::string defaultWritableDirectory();

/// The settings store of the writable directory, opened on first use.
SettingsStore& settings();
/// Drops the open store so the next use reads the file again (e.g. a second launch in a test).
void reopenSettings();

/// Game-wide state for dumps ("state"), filled by whoever registered.
using StateReporter = std::function<void(FieldReport& report)>;
void setStateReporter(StateReporter reporter);
void reportState(FieldReport& report);

/// Restores the headless defaults: recorders for audio, message box and host; settings reopened.
void resetServicesForTesting();

}  // namespace engine
