// The SDL2_mixer audio engine on SDL's dummy sound driver: the music state machine (playing means
// playing and not paused), missing files logged once, effect ids, effects decoded ahead.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/audio_engine.h"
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

TEST_F(SdlAudioEngineTest, effectsDecodedAheadPlayFromWhatWasDecoded) {
    const std::string folder = platform_test::freshTestFolder();
    writeSilentWav(folder + "/tune.wav");
    writeSilentWav(folder + "/other.wav");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    auto audio = platform::SdlAudioEngine::open(folder);
    ASSERT_NE(audio, nullptr);
    engine::LogCapture capture;
    audio->prefetchEffects({"tune.wav", "missing.wav", "tune.wav"});
    audio->waitForEffectsAhead();
    EXPECT_EQ(capture.count("cannot load effect missing.wav"), 1u);
    // Gone from the disk after its decode: the first play still has it.
    ASSERT_EQ(::unlink((folder + "/tune.wav").c_str()), 0);
    EXPECT_GT(audio->playEffect("tune.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
    // Asking again for what is decoded (or failed) reads nothing anew.
    audio->prefetchEffects({"tune.wav", "missing.wav"});
    audio->waitForEffectsAhead();
    EXPECT_GT(audio->playEffect("tune.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(capture.count("cannot load effect missing.wav"), 1u);
    // Closing while a decode may still run waits for it and frees it (the sanitizer build sees a leak).
    audio->prefetchEffects({"other.wav"});
    audio.reset();
    SDL_Quit();
}

TEST_F(SdlAudioEngineTest, whatIsNotARegularSoundFileIsRefusedWithoutWaiting) {
    // A named pipe with no writer in a sound's place used to block the mixer's own open for ever.
    // Each case runs in a child whose alarm ends it should a load block: the parent then sees it
    // killed instead of waiting for ever itself.
    const std::string folder = platform_test::freshTestFolder();
    writeSilentWav(folder + "/tune.wav");
    ASSERT_EQ(::mkfifo((folder + "/pipe.mp3").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((folder + "/folder.mp3").c_str(), 0700), 0);
    std::ofstream(folder + "/huge.mp3").close();
    ASSERT_EQ(::truncate((folder + "/huge.mp3").c_str(), static_cast<off_t>(engine::kMaxSoundFileBytes) + 1), 0);
    struct Case {
        const char* file;
        bool music;
        const char* reason;  // in the log line
    } cases[] = {{"pipe.mp3", true, "not a regular file"},   {"pipe.mp3", false, "not a regular file"},
                 {"folder.mp3", false, "not a regular file"}, {"huge.mp3", true, "larger than"},
                 {"huge.mp3", false, "larger than"}};
    for (const Case& c : cases) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(20);  // only ever reached when a load blocks
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (SDL_Init(0) != 0) ::_exit(10);
            auto audio = platform::SdlAudioEngine::open(folder);
            if (!audio) ::_exit(11);
            engine::LogCapture capture;
            bool refused = false;
            if (c.music) {
                audio->playBackgroundMusic(c.file, true);
                refused = !audio->isBackgroundMusicPlaying() && capture.count(c.reason) == 1;
            } else {
                refused = audio->playEffect(c.file, false, 1, 0, 1) == 0 && capture.count(c.reason) == 1;
            }
            // The engine goes on playing what is there.
            audio->playBackgroundMusic("tune.wav", true);
            const bool playsOn = audio->isBackgroundMusicPlaying() && audio->playEffect("tune.wav", false, 1, 0, 1) > 0;
            ::_exit(!refused ? 12 : !playsOn ? 13 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_FALSE(WIFSIGNALED(status)) << c.file << (c.music ? " as music" : " as effect")
                                          << ": the load blocked (the child was ended by signal "
                                          << WTERMSIG(status) << ")";
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << c.file << (c.music ? " as music" : " as effect")
                                              << " (10/11: no audio, 12: not refused with the reason, 13: "
                                              << "did not play on)";
        }
    }
}

}  // namespace
