// The engine's platform services in one place: audio, settings, message box, host, the random
// source, the writable directory, and a reporter of game state for dumps. The platform front end
// installs real ones; until then headless recorders (and the engine's seeded random source) are used.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/field_report.h"

namespace engine {

class AudioEngine;
class Host;
class MessageBox;
class PngSaver;
class RandomSource;
class RecordingAudioEngine;
class RecordingMessageBox;
class SettingsStore;
class TimeLapseRecorder;

/// Services are used from the main thread. Installing null puts the headless recorder back (a
/// front end does so to shut its own engine down before the platform library closes).
AudioEngine& audio();
void installAudio(std::unique_ptr<AudioEngine> engine);
/// The installed audio engine when it is the recorder, else null.
RecordingAudioEngine* recordingAudio();

MessageBox& messageBox();
void installMessageBox(std::unique_ptr<MessageBox> box);
/// The installed message box when it is the recorder, else null.
RecordingMessageBox* recordingMessageBox();

Host& host();
void installHost(std::unique_ptr<Host> host);

/// Where randomness comes from. Installing null puts the engine's seeded source back, at its
/// launch seed.
RandomSource& randomSource();
void installRandomSource(std::unique_ptr<RandomSource> source);

/// The saver of pictures (snapshots). By default it writes on a worker thread; installing null
/// puts that default back. The one it replaces finishes its queued saves first.
PngSaver& pngSaver();
void installPngSaver(std::unique_ptr<PngSaver> saver);

/// The time-lapse of the frames shown: the game starts and ends it, the front end offers it the
/// frames it composes. By default it compresses inside offerFrame; installing null puts that back.
TimeLapseRecorder& timeLapse();
void installTimeLapse(std::unique_ptr<TimeLapseRecorder> recorder);

/// The writable directory (made on first use): the one set, else the default,
/// $XDG_DATA_HOME/glowparlour or ~/.local/share/glowparlour.
const std::string& writableDirectory();
/// Uses `dir` from now on (empty: the default again); the open settings store is dropped.
void setWritableDirectory(std::string dir);
std::string defaultWritableDirectory();

/// The settings store of the writable directory, opened on first use. Do not keep the reference
/// across setWritableDirectory, reopenSettings or a reset: they drop the store.
SettingsStore& settings();
/// Drops the open store so the next use reads the file again (e.g. a second launch in a test).
void reopenSettings();

/// Game-wide state for dumps ("state"), filled by whoever registered.
using StateReporter = std::function<void(FieldReport& report)>;
void setStateReporter(StateReporter reporter);
void reportState(FieldReport& report);

}  // namespace engine
