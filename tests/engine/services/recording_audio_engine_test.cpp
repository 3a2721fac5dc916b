// RecordingAudioEngine: the music state machine as a table of operation sequences, and the
// bookkeeping of looping and one-shot effects.
#include "engine/services/recording_audio_engine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "test_support.h"

namespace {

using engine::RecordingAudioEngine;
using State = RecordingAudioEngine::MusicState;

// One row of the state table: the operations applied to a new engine, then the state and start
// count expected once they have all run.
struct MusicCase {
    const char* operations;  // space-separated: play, pause, resume, stop
    State state;
    // Counts plays, not resumes: "play pause resume" is 1, "play pause play" is 2.
    int starts;
};

// GoogleTest finds this through the type's namespace and uses it in failure messages. The quotes
// keep the empty sequence visible.
void PrintTo(const MusicCase& c, std::ostream* os) { *os << '"' << c.operations << '"'; }

// Runs the words from left to right; an empty string runs nothing. FAIL() needs a void function
// and returns from this one only, so after an unknown word the caller still goes on to its checks.
void apply(RecordingAudioEngine& audio, const std::string& operations) {
    std::istringstream in(operations);
    std::string op;
    while (in >> op) {
        if (op == "play") audio.playBackgroundMusic("Glow_Parlour.mp3", true);
        else if (op == "pause") audio.pauseBackgroundMusic();
        else if (op == "resume") audio.resumeBackgroundMusic();
        else if (op == "stop") audio.stopBackgroundMusic();
        else FAIL() << "unknown operation " << op;
    }
}

class MusicStateTest : public testing::TestWithParam<MusicCase> {};

TEST_P(MusicStateTest, EndsInTheExpectedState) {
    const MusicCase& c = GetParam();
    RecordingAudioEngine audio;
    apply(audio, c.operations);
    EXPECT_EQ(audio.musicState(), c.state) << c.operations;
    // Paused music counts as not playing, just like stopped music.
    EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.state == State::Playing) << c.operations;
    EXPECT_EQ(audio.musicStarts(), c.starts) << c.operations;
}

// The rules behind the rows: play starts the music from any state and adds a start, pause acts
// only on playing music, resume only on paused music, and stop also clears a pause. So "play pause
// stop pause resume" goes Playing, Paused, Stopped and stays there, with 1 start.
INSTANTIATE_TEST_SUITE_P(Sequences, MusicStateTest,
                         testing::Values(MusicCase{"", State::Stopped, 0},
                                         MusicCase{"play", State::Playing, 1},
                                         MusicCase{"play pause", State::Paused, 1},
                                         MusicCase{"play pause resume", State::Playing, 1},
                                         MusicCase{"play pause pause resume", State::Playing, 1},
                                         MusicCase{"pause", State::Stopped, 0},
                                         MusicCase{"resume", State::Stopped, 0},
                                         MusicCase{"play resume", State::Playing, 1},
                                         MusicCase{"play stop", State::Stopped, 1},
                                         MusicCase{"play stop resume", State::Stopped, 1},
                                         MusicCase{"play pause stop", State::Stopped, 1},
                                         MusicCase{"play pause stop pause resume", State::Stopped, 1},
                                         MusicCase{"play pause play", State::Playing, 2},
                                         MusicCase{"play play", State::Playing, 2},
                                         MusicCase{"play stop play", State::Playing, 2}));

// The two calls differ in both file and loop flag, so a value kept from the first would show.
TEST(RecordingAudioEngineTest, RemembersTheMusicAskedFor) {
    RecordingAudioEngine audio;
    EXPECT_EQ(audio.musicFile(), "");
    audio.playBackgroundMusic("a.mp3", false);
    audio.playBackgroundMusic("Glow_Parlour.mp3", true);
    EXPECT_EQ(audio.musicFile(), "Glow_Parlour.mp3");
    EXPECT_TRUE(audio.musicLooping());
}

TEST(RecordingAudioEngineTest, LoopingEffectsStayActiveUntilStopped) {
    RecordingAudioEngine audio;
    // The arguments after the file are loop, pitch, pan and gain. A one-shot uses up an id as
    // well, so the next effect gets 2.
    const unsigned click = audio.playEffect("sound 4.mp3", false, 1.0f, 0.0f, 1.0f);
    const unsigned shower = audio.playEffect("shower.mp3", true, 1.5f, -0.5f, 0.25f);
    const unsigned steam = audio.playEffect("steam.mp3", true, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(click, 1u);
    EXPECT_EQ(shower, 2u);
    EXPECT_EQ(steam, 3u);

    // Fatal, because the lines below index into the list.
    ASSERT_EQ(audio.activeEffects().size(), 2u);  // the one-shot is over at once
    EXPECT_EQ(audio.activeEffects()[0].file, "shower.mp3");
    // Exact comparison works for these floats: 1.5, -0.5 and 0.25 have exact binary forms and are
    // stored unchanged.
    EXPECT_EQ(audio.activeEffects()[0].pitch, 1.5f);
    EXPECT_EQ(audio.activeEffects()[0].pan, -0.5f);
    EXPECT_EQ(audio.activeEffects()[0].gain, 0.25f);

    audio.stopEffect(shower);
    audio.stopEffect(click);  // not active: nothing happens
    audio.stopEffect(999);
    // Only the shower was removed, so steam has moved up to index 0.
    ASSERT_EQ(audio.activeEffects().size(), 1u);
    EXPECT_EQ(audio.activeEffects()[0].id, steam);

    audio.stopAllEffects();
    EXPECT_TRUE(audio.activeEffects().empty());
    EXPECT_EQ(audio.playEffect("sound 4.mp3", false, 1, 0, 1), 4u);  // ids keep counting

    // The played list is a history of starts: stopping effects took nothing out of it, and the
    // one-shots are there beside the looping ones.
    std::vector<std::string> played;
    for (const auto& e : audio.playedEffects()) played.push_back(e.file);
    EXPECT_EQ(played, (std::vector<std::string>{"sound 4.mp3", "shower.mp3", "steam.mp3", "sound 4.mp3"}));
    EXPECT_TRUE(audio.playedEffects()[1].loop);
    EXPECT_FALSE(audio.playedEffects()[0].loop);
}

// The history is capped and drops its oldest entries, while ids and active effects are kept apart
// from it.
TEST(RecordingAudioEngineTest, PlayedEffectsKeepTheLatestOnes) {
    RecordingAudioEngine audio;
    const std::size_t total = RecordingAudioEngine::kMaxPlayedEffects + 250;
    unsigned lastId = 0;
    // Effect i gets id i + 1, and only effect 0 loops. With 250 more than the cap, effects 0 to
    // 249 fall out, so the front is "sound 250.mp3" with id 251.
    for (std::size_t i = 0; i < total; ++i)
        lastId = audio.playEffect("sound " + std::to_string(i) + ".mp3", i == 0, 1, 0, 1);
    EXPECT_EQ(lastId, total);  // ids keep counting past the kept ones
    const auto& played = audio.playedEffects();
    ASSERT_EQ(played.size(), RecordingAudioEngine::kMaxPlayedEffects);
    EXPECT_EQ(played.front().file, "sound 250.mp3");
    EXPECT_EQ(played.front().id, 251u);
    EXPECT_EQ(played.back().file, "sound " + std::to_string(total - 1) + ".mp3");
    // The looping effect dropped from the record still plays until stopped.
    ASSERT_EQ(audio.activeEffects().size(), 1u);
    EXPECT_EQ(audio.activeEffects()[0].file, "sound 0.mp3");
}

// Checks both directions: stopping all effects leaves the music playing, and the music calls add
// nothing to the effect lists.
TEST(RecordingAudioEngineTest, EffectsDoNotTouchTheMusic) {
    RecordingAudioEngine audio;
    audio.playBackgroundMusic("Glow_Parlour.mp3", true);
    // Looping, so that stopAllEffects has an active effect to stop.
    audio.playEffect("sound 4.mp3", true, 1, 0, 1);
    audio.stopAllEffects();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_TRUE(audio.playedEffects().size() == 1 && audio.activeEffects().empty());
}

}  // namespace
