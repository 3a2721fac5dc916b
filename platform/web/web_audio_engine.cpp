// The browser's audio state machine; the sink does the playing.
#include "platform/web/web_audio_engine.h"

#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace platform {

namespace {
constexpr const char* kTag = "audio";
}

// An arriving sound counts as playable because the sink keeps the request and plays it on arrival;
// both play methods check this before they start anything.
bool WebAudioEngine::canPlay(const std::string& path) const {
    return engine::fileExists(path) || sink_->isArriving(path);
}

// The sink must not be null: the methods call it unchecked.
WebAudioEngine::WebAudioEngine(std::string assetsDir, std::unique_ptr<WebAudioSink> sink)
    : assetsDir_(std::move(assetsDir)), sink_(std::move(sink)) {}

void WebAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = engine::joinPath(assetsDir_, file);
    if (!canPlay(path)) {
        // As the mixer does with a file it cannot load: the old music is gone and nothing plays.
        engine::log(engine::LogLevel::Warn, kTag, "cannot load music %s: no such asset", file.c_str());
        sink_->stopMusic();
        state_ = MusicState::Stopped;
        return;
    }
    // No stop is needed first, as startMusic replaces any music, paused or playing.
    sink_->startMusic(path, loop);
    state_ = MusicState::Playing;
}

void WebAudioEngine::pauseBackgroundMusic() {
    // Without this check, pausing after a stop would set Paused, and a later resume would report
    // music that is not there.
    if (state_ != MusicState::Playing) return;
    sink_->pauseMusic();
    state_ = MusicState::Paused;
}

void WebAudioEngine::resumeBackgroundMusic() {
    if (state_ != MusicState::Paused) return;
    sink_->resumeMusic();
    state_ = MusicState::Playing;
}

void WebAudioEngine::stopBackgroundMusic() {
    sink_->stopMusic();
    state_ = MusicState::Stopped;
}

unsigned WebAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const std::string path = engine::joinPath(assetsDir_, file);
    if (!canPlay(path)) {
        engine::log(engine::LogLevel::Warn, kTag, "cannot load effect %s: no such asset", file.c_str());
        return 0;
    }
    // Ids start at 1 and a refused file uses none: play, refusal, play gives 1, 0, 2.
    const unsigned id = nextEffectId_++;
    sink_->startEffect(id, path, loop, pitch, pan, gain);
    return id;
}

void WebAudioEngine::stopEffect(unsigned id) {
    // 0 is playEffect's refusal, so callers may pass its result back unchecked.
    if (id != 0) sink_->stopEffect(id);
}

// The id counter runs on, so an old id does not name the next effect.
void WebAudioEngine::stopAllEffects() { sink_->stopAllEffects(); }

}  // namespace platform
