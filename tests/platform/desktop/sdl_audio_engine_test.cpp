// The SDL2_mixer audio engine on SDL's dummy sound driver: the music state machine (playing means
// playing and not paused), missing files logged once, effect ids.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/base/log.h"
#include "platform/desktop/sdl_audio_engine.h"
#include "tests/platform/platform_test_support.h"

namespace {

using SdlAudioEngineTest = platform_test::CleanEngineTest;

/// A quarter-second mono 16-bit WAV of silence.
void writeSilentWav(const std::string& path) {
    const uint32_t rate = 22050, samples = rate / 4, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    const std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

TEST_F(SdlAudioEngineTest, musicFollowsTheEngineStateMachine) {
    const std::string folder = platform_test::freshTestFolder();
    writeSilentWav(folder + "/tune.wav");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    auto audio = platform::SdlAudioEngine::open(folder);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->driverName(), "dummy");

    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("tune.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->playBackgroundMusic("tune.wav", true);  // playing again starts it, not paused
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // stopped music stays stopped
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    engine::LogCapture capture;
    audio->playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(capture.count("cannot load music missing.mp3"), 1u);

    const unsigned loop = audio->playEffect("tune.wav", true, 1.0f, -0.5f, 0.5f);
    const unsigned once = audio->playEffect("tune.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(loop, 0u);
    EXPECT_GT(once, loop);
    audio->stopEffect(loop);
    EXPECT_EQ(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(capture.count("cannot load effect missing.wav"), 1u);  // logged once, not per play
    audio->stopAllEffects();
    audio.reset();
    SDL_Quit();
}

}  // namespace
