// WebAudioEngine: the engine's AudioEngine in the browser. It keeps the music state machine
// (stopped / playing / paused) and the effect ids itself and hands each change to a sink that
// plays it (the Web Audio API in the browser). Browsers hold sound until the player first touches
// the page: the sink starts what is playing then, so the state here is the game's, not the
// speaker's. The sounds may still be on their way when the game asks for them (the page fetches
// them after the first frame): the sink then plays them when they arrive.
#pragma once

#include <memory>
#include <string>

#include "engine/services/audio_engine.h"
#include "platform/web/web_audio_sink.h"

namespace platform {

class WebAudioEngine : public engine::AudioEngine {
public:
    enum class MusicState { Stopped, Playing, Paused };

    WebAudioEngine(std::string assetsDir, std::unique_ptr<WebAudioSink> sink);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return state_ == MusicState::Playing; }
    /// 0 when the file is neither among the assets nor on its way (nothing is asked of the sink then).
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    MusicState musicState() const { return state_; }

private:
    bool canPlay(const std::string& path) const;

    std::string assetsDir_;
    std::unique_ptr<WebAudioSink> sink_;
    MusicState state_ = MusicState::Stopped;
    unsigned nextEffectId_ = 1;
};

}  // namespace platform
