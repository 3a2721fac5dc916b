// RecordingAudioEngine: the music state machine and the effect bookkeeping, with no sound device.
#include "engine/services/recording_audio_engine.h"

#include <algorithm>

namespace engine {

// Tracks music as one state variable and effects as lists, touching no device. Starting music sets
// the state to playing from any state, while pause and resume act only on the state they expect.
// Each effect request gets the next id and enters a bounded history; looping ones also join the
// active list, which the stop calls shrink without altering the history.
void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
    ++musicStarts_;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    // Stopped music stays stopped here, so a later resume cannot start it.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingAudioEngine::stopBackgroundMusic() { musicState_ = MusicState::Stopped; }

bool RecordingAudioEngine::isBackgroundMusicPlaying() const { return musicState_ == MusicState::Playing; }

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Effect effect{nextId_++, file, loop, pitch, pan, gain};
    const unsigned id = effect.id;
    played_.push_back(effect);
    // Each call adds one entry, so dropping one is enough: request 1001 pushes out the first.
    if (played_.size() > kMaxPlayedEffects) played_.pop_front();
    // A one-shot ends at once in a recording; only looping effects stay until stopped.
    if (loop) active_.push_back(std::move(effect));
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    // An id that is unknown, already stopped or a one-shot's matches nothing and changes nothing.
    std::erase_if(active_, [id](const Effect& e) { return e.id == id; });
}

void RecordingAudioEngine::stopAllEffects() { active_.clear(); }

void RecordingAudioEngine::prefetchEffects(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (std::find(prefetched_.begin(), prefetched_.end(), file) == prefetched_.end()) prefetched_.push_back(file);
    }
}

}  // namespace engine
