// RecordingAudioEngine: the headless audio engine. It keeps the real music state machine
// (stopped / playing / paused) and the effects that play, and records every request.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/services/audio_engine.h"

namespace engine {

class RecordingAudioEngine : public AudioEngine {
public:
    enum class MusicState { Stopped, Playing, Paused };

    struct Effect {
        unsigned id = 0;
        std::string file;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
    };

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void prefetchEffects(const std::vector<std::string>& files) override;

    MusicState musicState() const { return musicState_; }
    /// The music file last asked for (empty before any).
    const std::string& musicFile() const { return musicFile_; }
    bool musicLooping() const { return musicLoop_; }
    /// How many times music was started.
    int musicStarts() const { return musicStarts_; }
    /// Looping effects that play now (one-shots end at once in a recording).
    const std::vector<Effect>& activeEffects() const { return active_; }
    /// How many effect requests are kept: the latest ones. A whole play-through plays a few
    /// hundred clicks and sounds, so a test or a dump sees all of them, while a long run stays bounded.
    static constexpr std::size_t kMaxPlayedEffects = 1000;
    /// The latest effect requests (at most kMaxPlayedEffects), oldest first.
    const std::deque<Effect>& playedEffects() const { return played_; }

    /// Every effect asked to be decoded ahead, each once, in the order first asked.
    const std::vector<std::string>& prefetchedEffects() const { return prefetched_; }

private:
    MusicState musicState_ = MusicState::Stopped;
    std::string musicFile_;
    bool musicLoop_ = false;
    int musicStarts_ = 0;
    unsigned nextId_ = 1;
    std::vector<Effect> active_;
    std::deque<Effect> played_;
    std::vector<std::string> prefetched_;
};

}  // namespace engine
