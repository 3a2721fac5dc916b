// SdlAudioEngine: the desktop audio engine over SDL2_mixer. Music streams with Mix_Music; effects
// are chunks cached per file, each played on a mixer channel that remembers its effect id. Sound
// files are read by the engine's own reader (regular files only, size-capped, never a blocking
// open) and handed to the mixer as memory. Effects asked for ahead are decoded on threads of their
// own, so that a first play (a click, a tool's sound) does not decode on the game's loop.
#pragma once

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/audio_engine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace platform {

class SdlAudioEngine : public engine::AudioEngine {
public:
    /// Opens the sound device (retrying with SDL's dummy driver when there is no real one).
    /// Null when no audio is possible at all; the caller then keeps the recorder.
    static std::unique_ptr<SdlAudioEngine> open(std::string assetsDir);
    ~SdlAudioEngine() override;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    /// Pitch is not supported by the mixer and is ignored; pan and gain are applied.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void prefetchEffects(const std::vector<std::string>& files) override;

    /// Waits until every effect asked for ahead is decoded (for tests).
    void waitForEffectsAhead() const;

    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string driverName() const;

private:
    explicit SdlAudioEngine(std::string assetsDir);
    Mix_Chunk* chunkFor(const std::string& file);

    std::string assetsDir_;
    _Mix_Music* music_ = nullptr;
    std::string musicFile_;
    /// The encoded track music_ streams from: the mixer reads it while playing, so it lives as
    /// long as music_.
    std::string musicBytes_;
    /// Loaded effects by file; null for files that failed to load (logged once).
    std::map<std::string, Mix_Chunk*> chunks_;
    /// Effects being decoded ahead, by file: taken into chunks_ when first played, or waited for
    /// and freed when the engine closes.
    std::map<std::string, std::future<Mix_Chunk*>> decoding_;
    /// Effect id playing on each channel (0: none).
    std::vector<unsigned> channelEffect_;
    unsigned nextEffectId_ = 1;
};

}  // namespace platform
