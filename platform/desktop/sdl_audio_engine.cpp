// SDL2_mixer behind the engine's audio interface. The mixer's own music states are: playing
// (Mix_PlayingMusic 1, Mix_PausedMusic 0), paused (both 1), halted (both 0); "playing" for the
// game means playing and not paused.
#include "platform/desktop/sdl_audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace platform {

namespace {

constexpr const char* kTag = "audio";
constexpr int kMixerChannels = 16;

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log(engine::LogLevel::Warn, kTag, "no audio subsystem: %s", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::log(engine::LogLevel::Warn, kTag, "cannot open the sound device: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool isPlayingNotPaused() { return Mix_PlayingMusic() == 1 && Mix_PausedMusic() == 0; }

/// The bytes of a sound file, read the way every other asset is: a named pipe, a device or a
/// folder in its place is refused at once instead of blocking the mixer's own open for ever.
bool readSoundFile(const std::string& path, std::string& bytes, std::string& why) {
    return engine::readWholeFile(path, bytes, &why, engine::kMaxSoundFileBytes);
}

/// Reads and decodes one effect whole; null (logged) when it cannot. Touches no engine state, so
/// it may run on any thread while the mixer plays.
Mix_Chunk* loadChunk(const std::string& assetsDir, const std::string& file) {
    std::string bytes;
    std::string why;
    if (!readSoundFile(engine::joinPath(assetsDir, file), bytes, why)) {
        engine::log(engine::LogLevel::Warn, kTag, "cannot load effect %s: %s", file.c_str(), why.c_str());
        return nullptr;
    }
    // A chunk is decoded whole while loading, so the bytes may go when this returns.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk) engine::log(engine::LogLevel::Warn, kTag, "cannot load effect %s: %s", file.c_str(), Mix_GetError());
    return chunk;
}

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open(std::string assetsDir) {
    if (!openMixer()) {
        // No sound card (or no sound server): SDL does not fall back by itself, so play into the
        // dummy driver and keep the real mixer state machine.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openMixer()) return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(kMixerChannels);
    auto engine = std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(std::move(assetsDir)));
    engine::logDebug(kTag, "sound through SDL2_mixer, driver %s", engine->driverName().c_str());
    return engine;
}

SdlAudioEngine::SdlAudioEngine(std::string assetsDir)
    : assetsDir_(std::move(assetsDir)), channelEffect_(kMixerChannels, 0) {}

SdlAudioEngine::~SdlAudioEngine() {
    // A decode still running uses the mixer's format: it ends before the mixer closes.
    for (auto& [file, decoding] : decoding_) {
        if (Mix_Chunk* chunk = decoding.get()) Mix_FreeChunk(chunk);
    }
    decoding_.clear();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    for (auto& [file, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioEngine::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_HaltMusic();
    if (file != musicFile_ || !music_) {
        // The old track lets go of its bytes before they are replaced.
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicBytes_.clear();
        musicFile_ = file;
        std::string why;
        if (!readSoundFile(engine::joinPath(assetsDir_, file), musicBytes_, why)) {
            engine::log(engine::LogLevel::Warn, kTag, "cannot load music %s: %s", file.c_str(), why.c_str());
            return;
        }
        SDL_RWops* source = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
        music_ = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
        if (!music_) {
            engine::log(engine::LogLevel::Warn, kTag, "cannot load music %s: %s", file.c_str(), Mix_GetError());
            musicBytes_.clear();
            return;
        }
    }
    if (!music_) return;
    // -1 loops for ever; 1 plays the track once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        engine::log(engine::LogLevel::Warn, kTag, "cannot play music %s: %s", file.c_str(), Mix_GetError());
    }
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (isPlayingNotPaused()) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    // Mix_PausedMusic stays 1 after a pause even when the music has since stopped; only music
    // that is still there resumes.
    if (Mix_PlayingMusic() == 1 && Mix_PausedMusic() == 1) Mix_ResumeMusic();
}

void SdlAudioEngine::stopBackgroundMusic() {
    Mix_HaltMusic();
    Mix_ResumeMusic();  // clears the mixer's paused flag so a halted track reads as stopped
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const { return isPlayingNotPaused(); }

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (auto ahead = decoding_.find(file); ahead != decoding_.end()) {
        // Asked for ahead: at most the rest of its decode is waited for.
        chunk = ahead->second.get();
        decoding_.erase(ahead);
    } else {
        chunk = loadChunk(assetsDir_, file);
    }
    chunks_[file] = chunk;
    return chunk;
}

void SdlAudioEngine::waitForEffectsAhead() const {
    for (const auto& [file, decoding] : decoding_) decoding.wait();
}

void SdlAudioEngine::prefetchEffects(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (chunks_.count(file) || decoding_.count(file)) continue;
        try {
            decoding_.emplace(file, std::async(std::launch::async, loadChunk, assetsDir_, file));
        } catch (const std::system_error& e) {
            // No thread to spare: the first play decodes it, as without asking ahead.
            engine::log(engine::LogLevel::Warn, kTag, "cannot decode %s ahead: %s", file.c_str(), e.what());
        }
    }
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelEffect_.size())) return 0;
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f - p));
    const auto right = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f + p));
    Mix_SetPanning(channel, left, right);
    Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    const unsigned id = nextEffectId_++;
    channelEffect_[static_cast<std::size_t>(channel)] = id;
    return id;
}

void SdlAudioEngine::stopEffect(unsigned id) {
    if (id == 0) return;
    for (std::size_t ch = 0; ch < channelEffect_.size(); ++ch) {
        if (channelEffect_[ch] != id) continue;
        // The channel may have moved on to another effect; its owner id says it did not.
        if (Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
        channelEffect_[ch] = 0;
    }
}

void SdlAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelEffect_.begin(), channelEffect_.end(), 0u);
}

}  // namespace platform
