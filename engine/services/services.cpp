// The service locator: which audio engine, message box, host and random source are installed, the
// writable directory and its settings store, and the state reporter. Main thread only (the host
// request log has its own lock). The state is never destroyed, so no service outlives the library
// it talks to at exit; front ends that need an orderly shutdown install null to drop theirs first.
#include "engine/services/services.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/process_reset.h"
#include "engine/base/random_source.h"
#include "engine/services/audio_engine.h"
#include "engine/services/host.h"
#include "engine/services/message_box.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/services/png_saver.h"
#include "engine/services/recording_audio_engine.h"
#include "engine/services/settings_store.h"

namespace engine {

namespace {

constexpr const char* kTag = "Services";
constexpr const char* kAppFolder = "glowparlour";

struct ServiceState {
    std::unique_ptr<AudioEngine> audio = std::make_unique<RecordingAudioEngine>();
    std::unique_ptr<MessageBox> messageBox = std::make_unique<RecordingMessageBox>();
    std::unique_ptr<Host> host = std::make_unique<RecordingHost>();
    std::unique_ptr<RandomSource> random = std::make_unique<SeededRandomSource>();
    std::unique_ptr<PngSaver> pngSaver = std::make_unique<PngSaver>();
    std::unique_ptr<TimeLapseRecorder> timeLapse =
        std::make_unique<TimeLapseRecorder>(TimeLapseRecorder::Mode::Immediate);

    /// Empty: not chosen yet; the default is picked at first use.
    std::string writableDir;
    bool writableDirReady = false;

    std::unique_ptr<SettingsStore> settings;
    StateReporter reporter;
};

ServiceState& state();

/// A snapshot asked for just before the process ends is still written whole, not cut off with a
/// temporary file left behind.
void finishSavesAtExit() {
    state().pngSaver->waitUntilIdle();
    state().timeLapse->waitUntilIdle();
}

ServiceState& state() {
    static ServiceState* s = [] {
        auto* made = new ServiceState;  // never destroyed, see the file comment
        std::atexit(finishSavesAtExit);
        return made;
    }();
    return *s;
}

// A fresh state, the way a new process finds it (the old one goes with its services).
[[maybe_unused]] const bool kResetRegistered =
    registerProcessReset("services", ResetStage::Services, [] { state() = ServiceState{}; });

}  // namespace

AudioEngine& audio() { return *state().audio; }

void installAudio(std::unique_ptr<AudioEngine> engine) {
    state().audio = engine ? std::move(engine) : std::make_unique<RecordingAudioEngine>();
}

RecordingAudioEngine* recordingAudio() { return dynamic_cast<RecordingAudioEngine*>(state().audio.get()); }

MessageBox& messageBox() { return *state().messageBox; }

void installMessageBox(std::unique_ptr<MessageBox> box) {
    state().messageBox = box ? std::move(box) : std::make_unique<RecordingMessageBox>();
}

RecordingMessageBox* recordingMessageBox() {
    return dynamic_cast<RecordingMessageBox*>(state().messageBox.get());
}

Host& host() { return *state().host; }

void installHost(std::unique_ptr<Host> newHost) {
    state().host = newHost ? std::move(newHost) : std::make_unique<RecordingHost>();
}

RandomSource& randomSource() { return *state().random; }

void installRandomSource(std::unique_ptr<RandomSource> source) {
    state().random = source ? std::move(source) : std::make_unique<SeededRandomSource>();
}

PngSaver& pngSaver() { return *state().pngSaver; }

void installPngSaver(std::unique_ptr<PngSaver> saver) {
    state().pngSaver = saver ? std::move(saver) : std::make_unique<PngSaver>();
}

TimeLapseRecorder& timeLapse() { return *state().timeLapse; }

void installTimeLapse(std::unique_ptr<TimeLapseRecorder> recorder) {
    state().timeLapse =
        recorder ? std::move(recorder) : std::make_unique<TimeLapseRecorder>(TimeLapseRecorder::Mode::Immediate);
}

std::string defaultWritableDirectory() {
    // XDG asks that a relative XDG_DATA_HOME be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return joinPath(xdg, kAppFolder);
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) return kAppFolder;  // nowhere better: beside the working directory
    return joinPath(joinPath(home, ".local/share"), kAppFolder);
}

const std::string& writableDirectory() {
    ServiceState& s = state();
    if (!s.writableDirReady) {
        if (s.writableDir.empty())
            s.writableDir = defaultWritableDirectory();
        if (!makeDirectories(s.writableDir))
            log(LogLevel::Warn, kTag, "cannot make the writable directory %s", s.writableDir.c_str());
        s.writableDirReady = true;
    }
    return s.writableDir;
}

void setWritableDirectory(std::string dir) {
    ServiceState& s = state();
    s.writableDir = std::move(dir);
    s.writableDirReady = false;
    s.settings.reset();
}

SettingsStore& settings() {
    ServiceState& s = state();
    if (!s.settings)
        s.settings = std::make_unique<SettingsStore>(joinPath(writableDirectory(), SettingsStore::kFileName));
    return *s.settings;
}

void reopenSettings() { state().settings.reset(); }

void setStateReporter(StateReporter reporter) { state().reporter = std::move(reporter); }

void reportState(FieldReport& report) {
    if (state().reporter) state().reporter(report);
}

}  // namespace engine
