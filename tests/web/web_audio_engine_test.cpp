// The browser's audio state machine: what the game sees (playing / paused / stopped, effect ids)
// and what the sink is asked to play, including files that are not among the assets and sounds
// that are still on their way.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/paths.h"
#include "engine/services/services.h"
#include "platform/web/web_audio_engine.h"
#include "tests/support/clean_engine.h"

namespace {

using platform::WebAudioEngine;
using State = WebAudioEngine::MusicState;

// Runs the real audio engine against a sink that writes each request down as a line of text, so a
// test can compare both the engine's state and the exact calls it makes. The fixture owns the call
// list and the set of names still on their way; the sink holds references to both, so a test can
// fill or clear them after the engine has been built. Parameterised tests walk tables of steps or
// files, and plain tests cover effects and missing assets.
class RecordingSink : public platform::WebAudioSink {
public:
    RecordingSink(std::vector<std::string>& calls, const std::set<std::string>& arriving)
        : calls_(calls), arriving_(arriving) {}
    void startMusic(const std::string& path, bool loop) override {
        calls_.push_back("startMusic " + engine::baseName(path) + (loop ? " loop" : " once"));
    }
    void pauseMusic() override { calls_.push_back("pauseMusic"); }
    void resumeMusic() override { calls_.push_back("resumeMusic"); }
    void stopMusic() override { calls_.push_back("stopMusic"); }
    // The three float arguments are not written down, so no expectation here depends on them. A
    // looping effect gets the suffix " loop" and a single one gets none.
    void startEffect(unsigned id, const std::string& path, bool loop, float, float, float) override {
        calls_.push_back("startEffect " + std::to_string(id) + " " + engine::baseName(path) + (loop ? " loop" : ""));
    }
    void stopEffect(unsigned id) override { calls_.push_back("stopEffect " + std::to_string(id)); }
    void stopAllEffects() override { calls_.push_back("stopAllEffects"); }
    // Compares the bare file name, so a test can insert "later.mp3" whatever folder the engine
    // puts in front of it.
    bool isArriving(const std::string& path) const override { return arriving_.count(engine::baseName(path)) > 0; }

private:
    std::vector<std::string>& calls_;
    const std::set<std::string>& arriving_;
};

class WebAudioEngineTest : public testsupport::CleanEngineTest {
protected:
    void SetUp() override {
        testsupport::CleanEngineTest::SetUp();
        assets_ = engine::joinPath(engine::writableDirectory(), "assets");
        engine::makeDirectories(assets_);
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the engine is built. A single x is enough because the recording sink
        // opens no file.
        for (const char* name : {"music.mp3", "click.mp3", "water.mp3"}) std::ofstream(engine::joinPath(assets_, name)) << "x";
        audio_ = std::make_unique<WebAudioEngine>(assets_, std::make_unique<RecordingSink>(calls_, arriving_));
    }

    std::string assets_;
    std::vector<std::string> calls_;
    std::set<std::string> arriving_;
    // Declared last so that it is destroyed first: the sink inside it refers to calls_ and
    // arriving_, which must outlive it.
    std::unique_ptr<WebAudioEngine> audio_;
};

struct MusicStep {
    const char* action;  // play, pause, resume, stop
    State state;
    const char* sinkCall;  // "" when the sink is not asked anything
};

struct MusicStory {
    const char* name;
    std::vector<MusicStep> steps;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the story's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const MusicStory& c, std::ostream* os) { *os << c.name; }

class MusicStories : public WebAudioEngineTest, public testing::WithParamInterface<MusicStory> {};

TEST_P(MusicStories, KeepTheStateMachineAndAskTheSinkOnlyForChanges) {
    for (const MusicStep& step : GetParam().steps) {
        // Emptied before each step, so the comparison below sees the calls of this step alone.
        calls_.clear();
        const std::string action = step.action;
        if (action == "play") audio_->playBackgroundMusic("music.mp3", true);
        if (action == "pause") audio_->pauseBackgroundMusic();
        if (action == "resume") audio_->resumeBackgroundMusic();
        if (action == "stop") audio_->stopBackgroundMusic();
        EXPECT_EQ(audio_->musicState(), step.state) << action;
        EXPECT_EQ(audio_->isBackgroundMusicPlaying(), step.state == State::Playing) << action;
        // An empty sinkCall starts with its terminating zero and so expects no call at all; any
        // other text expects that one call and nothing beside it. The second "pause" of
        // PauseAndResume, for instance, must leave the list empty.
        const std::vector<std::string> expected = *step.sinkCall ? std::vector<std::string>{step.sinkCall}
                                                                  : std::vector<std::string>{};
        EXPECT_EQ(calls_, expected) << action;
    }
}

// Playing while paused expects a fresh startMusic, with neither a resumeMusic nor a stopMusic
// before it. The names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Music, MusicStories, testing::Values(
    MusicStory{"PauseAndResume", {{"play", State::Playing, "startMusic music.mp3 loop"},
                                  {"pause", State::Paused, "pauseMusic"},
                                  {"pause", State::Paused, ""},
                                  {"resume", State::Playing, "resumeMusic"},
                                  {"resume", State::Playing, ""}}},
    MusicStory{"NothingToPauseOrResume", {{"pause", State::Stopped, ""}, {"resume", State::Stopped, ""}}},
    MusicStory{"StoppedMusicDoesNotResume", {{"play", State::Playing, "startMusic music.mp3 loop"},
                                             {"pause", State::Paused, "pauseMusic"},
                                             {"stop", State::Stopped, "stopMusic"},
                                             {"resume", State::Stopped, ""}}},
    MusicStory{"PlayingAgainRestarts", {{"play", State::Playing, "startMusic music.mp3 loop"},
                                        {"pause", State::Paused, "pauseMusic"},
                                        {"play", State::Playing, "startMusic music.mp3 loop"}}}),
    [](const testing::TestParamInfo<MusicStory>& info) { return info.param.name; });

TEST_F(WebAudioEngineTest, MusicThatIsNotAnAssetStopsTheOldMusicAndPlaysNothing) {
    audio_->playBackgroundMusic("music.mp3", true);
    // Drops the startMusic of the first track, which leaves stopMusic as the only entry expected
    // from the failed request.
    calls_.clear();
    audio_->playBackgroundMusic("nowhere.mp3", false);
    EXPECT_EQ(audio_->musicState(), State::Stopped);
    EXPECT_EQ(calls_, std::vector<std::string>{"stopMusic"});
}

TEST_F(WebAudioEngineTest, EffectsGetIdsOfTheirOwnAndStopByThem) {
    const unsigned click = audio_->playEffect("click.mp3", false, 1, 0, 1);
    const unsigned water = audio_->playEffect("water.mp3", true, 1, 0, 1);
    EXPECT_GT(click, 0u);
    EXPECT_NE(click, water);
    audio_->stopEffect(water);
    audio_->stopEffect(0);  // "could not be played" stops nothing
    audio_->stopAllEffects();
    // Five requests give four entries, since stopEffect(0) never reaches the sink. The ids are
    // those playEffect returned, so the test fixes no numbering.
    EXPECT_EQ(calls_, (std::vector<std::string>{"startEffect " + std::to_string(click) + " click.mp3",
                                                "startEffect " + std::to_string(water) + " water.mp3 loop",
                                                "stopEffect " + std::to_string(water), "stopAllEffects"}));
}

TEST_F(WebAudioEngineTest, AnEffectThatIsNotAnAssetIsNotPlayed) {
    EXPECT_EQ(audio_->playEffect("nowhere.mp3", false, 1, 0, 1), 0u);
    EXPECT_TRUE(calls_.empty());
}

// A sound the page is still fetching is played (the sink starts it when it arrives); one that is
// neither among the files nor on its way is not, as before.
struct ArrivalCase {
    const char* name;
    const char* file;
    bool arriving;
    bool played;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class SoundsOnTheirWay : public WebAudioEngineTest, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(SoundsOnTheirWay, ArePlayedAsIfTheyWereThere) {
    const ArrivalCase& c = GetParam();
    // The engine already exists at this point; the sink sees the new name because it holds a
    // reference to the set, not a copy.
    if (c.arriving) arriving_.insert(c.file);
    const std::string name = c.file;

    audio_->playBackgroundMusic(name, true);
    EXPECT_EQ(audio_->musicState(), c.played ? State::Playing : State::Stopped);
    // A refused file expects stopMusic even though no music was playing beforehand.
    EXPECT_EQ(calls_, std::vector<std::string>{c.played ? "startMusic " + name + " loop" : "stopMusic"});

    calls_.clear();
    const unsigned id = audio_->playEffect(name, true, 1, 0, 1);
    // The id must be non-zero exactly when the case says played; that same id is then expected in
    // the sink's line.
    EXPECT_EQ(id != 0, c.played);
    const std::vector<std::string> effectCalls =
        c.played ? std::vector<std::string>{"startEffect " + std::to_string(id) + " " + name + " loop"}
                 : std::vector<std::string>{};
    EXPECT_EQ(calls_, effectCalls);
}

INSTANTIATE_TEST_SUITE_P(Arrival, SoundsOnTheirWay, testing::Values(
    ArrivalCase{"OnItsWay", "later.mp3", true, true},
    ArrivalCase{"NeitherThereNorOnItsWay", "later.mp3", false, false},
    ArrivalCase{"ThereAlready", "music.mp3", false, true}),
    [](const testing::TestParamInfo<ArrivalCase>& info) { return info.param.name; });

}  // namespace
