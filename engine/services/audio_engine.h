// AudioEngine: background music (one looping track) and sound effects. The desktop plays through
// SDL2_mixer; headless runs and tests use RecordingAudioEngine, which has the same state machine.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// Largest sound file read: the game's longest track is some tens of kilobytes; the cap keeps a
/// huge or endless file (a device, a sparse file) from being read whole.
inline constexpr std::size_t kMaxSoundFileBytes = 32u << 20;

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    /// Starts `file` from the beginning (replacing any music); playing, not paused.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    /// Playing -> paused; otherwise nothing changes.
    virtual void pauseBackgroundMusic() = 0;
    /// Paused -> playing; otherwise nothing changes.
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    /// True while music plays and is not paused.
    virtual bool isBackgroundMusicPlaying() const = 0;

    /// Plays an effect; returns its id (> 0), or 0 when it could not be played.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    /// Decodes these effects ahead, off the main thread where the platform can, so that their
    /// first `playEffect` waits for no decoding. Files decoded or asked for before cost nothing;
    /// one that cannot be loaded fails as its `playEffect` would. Where nothing decodes ahead
    /// (headless, the browser's own audio), this does nothing.
    virtual void prefetchEffects(const std::vector<std::string>& files) { (void)files; }
};

}  // namespace engine
