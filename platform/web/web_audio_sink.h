// WebAudioSink: the sound calls the web audio engine makes once it has decided what changes. The
// browser build plays them through the Web Audio API (js_page.cpp); tests record them.
#pragma once

#include <string>

namespace platform {

class WebAudioSink {
public:
    virtual ~WebAudioSink() = default;
    /// Starts `path` from the beginning, replacing any music.
    virtual void startMusic(const std::string& path, bool loop) = 0;
    /// Holds the music where it is; resumeMusic goes on from there.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void startEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    /// True for a sound that is not among the files yet but is on its way: the page fetches the
    /// sounds after the first frame (none can be heard before the first touch anyway), and the
    /// sink plays such a sound once it has arrived.
    virtual bool isArriving(const std::string& path) const = 0;
};

}  // namespace platform
