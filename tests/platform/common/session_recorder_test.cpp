// The session recorder: what a front end feeds the game comes out as script lines in the order
// and at the frames it was fed, with checkpoints at each change of screen and every
// kCheckpointFrames frames, an end line, and a bound on its size; and the text reads back as a
// script with the same commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/session_recorder.h"
#include "platform/headless/script.h"

namespace {

using engine::TouchPhase;
using platform::SessionRecorder;

/// One step fed to the recorder.
struct Step {
    // Only Touch uses the phase, id and point, and only Frame uses the screen. The defaults let
    // the other two be written as a bare {Step::Background}.
    enum Kind { Touch, Background, Foreground, Frame } kind;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    float x = 0, y = 0;
    const char* screen = "Title";
};

Step touch(TouchPhase phase, int id, float x, float y) { return {Step::Touch, phase, id, x, y}; }
Step frame(const char* screen = "Title") { return {Step::Frame, TouchPhase::Began, 0, 0, 0, screen}; }

struct Case {
    const char* name;
    std::vector<Step> steps;
    /// The lines after the header, with H for the hash (the fake hash counts its calls).
    const char* lines;
};

std::string record(const std::vector<Step>& steps, std::size_t maxBytes = 1 << 16) {
    // The fake hash returns 1, 2, 3 and so on, so the number on a checkpoint or end line tells
    // which call produced it, and a call too many shifts all the later ones. The recorder's
    // callback refers to this variable, so it is declared first and outlives the recorder.
    std::uint64_t calls = 0;
    SessionRecorder recorder(640, 1136, 77, maxBytes, [&] { return ++calls; });
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::Touch: recorder.touch(s.phase, s.id, {s.x, s.y}); break;
            case Step::Background: recorder.background(); break;
            case Step::Foreground: recorder.foreground(); break;
            case Step::Frame: recorder.frameRan(s.screen); break;
        }
    }
    // Writes the frames still pending and then the end line, unless the recording has already
    // stopped at its size limit.
    recorder.finish();
    // The text is copied out because the recorder is destroyed when this function returns.
    return std::string(recorder.text());
}

/// The text after the two header lines.
std::string body(const std::string& text) {
    const auto first = text.find('\n');
    const auto second = text.find('\n', first + 1);
    return text.substr(second + 1);
}

TEST(SessionRecorderTest, writesWhatWasFedAtTheFrameItWasFed) {
    // Frames are only counted until something else has to be written, and then go out as one
    // "frames N" line. In the first case frame 1 shows the first screen, so it is written at once
    // with a checkpoint, and the other two become "frames 2" before "end 3". In the last case the
    // change at frame 5 has already written every frame, so the end line follows with no "frames"
    // line between, yet asks for a fresh hash. Numbers are written short: 0.1f comes out as 0.1.
    const Case cases[] = {
        {"nothing but frames",
         {frame(), frame(), frame()},
         "frames 1\ncheckpoint 1 0000000000000001\nframes 2\nend 3 0000000000000002\n"},
        {"a touch of each phase, fingers and fractions kept",
         {frame(), touch(TouchPhase::Began, 0, 10.5f, 20.25f), frame(), touch(TouchPhase::Moved, 3, 0.1f, 1e-3f),
          touch(TouchPhase::Ended, 3, 7, 8), touch(TouchPhase::Cancelled, 1, 9, 10), frame()},
         "frames 1\ncheckpoint 1 0000000000000001\ndown 10.5 20.25 0\nframes 1\nmove 0.1 0.001 3\nup 7 8 3\n"
         "cancel 9 10 1\nframes 1\nend 3 0000000000000002\n"},
        {"background and foreground between frames",
         {frame(), {Step::Background}, {Step::Foreground}, frame()},
         "frames 1\ncheckpoint 1 0000000000000001\nbackground\nforeground\nframes 1\nend 2 0000000000000002\n"},
        {"a checkpoint at each change of screen",
         {frame("Title"), frame("Title"), frame("GameLayer2"), frame("GameLayer2"), frame("Title")},
         "frames 1\ncheckpoint 1 0000000000000001\nframes 2\ncheckpoint 3 0000000000000002\nframes 2\n"
         "checkpoint 5 0000000000000003\nend 5 0000000000000004\n"},
    };
    for (const Case& c : cases) {
        const std::string text = record(c.steps);
        // The inner find gives the end of the first line and the outer one the end of the second,
        // so this takes exactly the two header lines, the last newline included.
        EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
                  "# Glow Parlour session: replay with glowparlour --headless --window 640x1136 --script FILE\n"
                  "session 640x1136 77\n")
            << c.name;
        EXPECT_EQ(body(text), c.lines) << c.name;
    }
}

TEST(SessionRecorderTest, checkpointsEveryStretchOfFramesOnOneScreen) {
    // Frame 1 gets a checkpoint as the first on its screen, and the count runs from there, so with
    // K for kCheckpointFrames the next are due at 1 + K and 1 + 2K.
    std::vector<Step> steps(2 * SessionRecorder::kCheckpointFrames + 1, frame());
    const std::string text = record(steps);
    const std::string n = std::to_string(SessionRecorder::kCheckpointFrames);
    const std::string n2 = std::to_string(2 * SessionRecorder::kCheckpointFrames + 1);
    EXPECT_NE(text.find("checkpoint " + std::to_string(1 + SessionRecorder::kCheckpointFrames) + " "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("end " + n2 + " "), std::string::npos) << text;
    // No checkpoint at K itself: the stretch is measured from the last checkpoint, not from the
    // start of the run. The space after the number keeps K from matching the front of a longer
    // one.
    EXPECT_EQ(text.find("checkpoint " + n + " "), std::string::npos) << text;
}

TEST(SessionRecorderTest, aFullBufferStopsTheRecordingWithoutAnEndLine) {
    std::vector<Step> steps;
    // Each turn adds at least 20 bytes, a "move" line and a "frames 1" line, so a thousand of them
    // go far beyond the bound of 2048.
    for (int i = 0; i < 1000; ++i) {
        steps.push_back(touch(TouchPhase::Moved, 0, static_cast<float>(i), 1));
        steps.push_back(frame());
    }
    const std::size_t bound = 2048;
    const std::string text = record(steps, bound);
    // The bound covers the closing note too, so room for it has to be held back while ordinary
    // lines are written.
    EXPECT_LE(text.size(), bound);
    EXPECT_NE(text.find("# the recording stops here: it reached its size limit at frame "), std::string::npos);
    // record calls finish even here, so finish must add no end line to a recording that stopped
    // early.
    EXPECT_EQ(text.find("\nend "), std::string::npos);
}

TEST(SessionRecorderTest, itsTextReadsBackAsTheSameCommands) {
    // One third has no exact decimal form, so the text must carry enough digits to read back as
    // the same float. The last touch has no frame after it, which leaves the end line at frame 2.
    const std::string text = record({frame(),
                                     touch(TouchPhase::Began, 2, 1.0f / 3.0f, 700.125f),
                                     frame(),
                                     {Step::Background},
                                     {Step::Foreground},
                                     touch(TouchPhase::Cancelled, 2, 5, 6)});
    std::string error;
    const auto script = platform::parseScript(text, "rec.script", error);
    ASSERT_TRUE(script) << error;
    ASSERT_NE(script->session(), nullptr);
    EXPECT_EQ(script->session()->width, 640);
    EXPECT_EQ(script->session()->height, 1136);
    EXPECT_EQ(script->session()->seed, 77u);
    using Kind = platform::ScriptCommand::Kind;
    std::vector<Kind> kinds;
    for (const auto& c : script->commands) kinds.push_back(c.kind);
    // Nine commands from ten lines: the "#" header line is a comment and yields none. The checks
    // below rely on these positions, with the checkpoint at 2, the touch at 3 and the end at 8.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Session, Kind::Frames, Kind::Checkpoint, Kind::Down, Kind::Frames,
                                        Kind::Background, Kind::Foreground, Kind::Cancel, Kind::End}));
    // The very float that was fed: the replay must queue the same point.
    EXPECT_EQ(script->commands[3].x1, 1.0f / 3.0f);
    EXPECT_EQ(script->commands[3].y1, 700.125f);
    EXPECT_EQ(script->commands[3].touchId, 2);
    EXPECT_EQ(script->commands[2].frames, 1);
    EXPECT_EQ(script->commands[2].hash, 1u);
    EXPECT_EQ(script->commands[8].frames, 2);
}

TEST(SessionRecorderTest, theSettingsItStartedFromFollowTheSessionLine) {
    // The settings are part of the header, so they are in the text before any frame has run, in
    // the order given and with booleans written as 0 or 1.
    SessionRecorder recorder(768, 1024, 3, 1 << 12, [] { return std::uint64_t{0}; },
                             {{"SoundOn", false}, {"isSoundFirst", true}});
    const std::string text(recorder.text());
    EXPECT_NE(text.find("session 768x1024 3\nsetting SoundOn 0\nsetting isSoundFirst 1\n"), std::string::npos) << text;
    std::string error;
    const auto script = platform::parseScript(text, "rec.script", error);
    ASSERT_TRUE(script) << error;
    // The session line and the two settings, and nothing more, since the recorder was neither fed
    // nor finished.
    ASSERT_EQ(script->commands.size(), 3u);
    EXPECT_EQ(script->commands[1].kind, platform::ScriptCommand::Kind::Setting);
    EXPECT_EQ(script->commands[1].path, "SoundOn");
    EXPECT_FALSE(script->commands[1].value);
    EXPECT_EQ(script->commands[2].path, "isSoundFirst");
    EXPECT_TRUE(script->commands[2].value);
}

TEST(SessionRecorderTest, recordsWhatIsQueuedOnTheDispatcherWhileItLives) {
    engine::TouchDispatcher dispatcher;
    std::string text;
    {
        // The inner scope destroys the recorder before the dispatcher, which is the point of the
        // test: the recorder has to take itself off the dispatcher when it goes. The text is
        // copied out before that happens.
        SessionRecorder recorder(768, 1024, 3, 1 << 12, [] { return std::uint64_t{0}; });
        recorder.listenTo(dispatcher);
        dispatcher.queueTouch(TouchPhase::Began, 4, {12, 34});
        // One event with two touches has to give two "move" lines, one for each finger, in the
        // order the event holds them.
        dispatcher.queueEvent({TouchPhase::Moved, {engine::Touch(0, {1, 2}), engine::Touch(1, {3, 4})}});
        text = std::string(recorder.text());
    }
    EXPECT_NE(text.find("session 768x1024 3\ndown 12 34 4\nmove 1 2 0\nmove 3 4 1\n"), std::string::npos) << text;
    // Gone with the recorder: a later touch is only queued.
    dispatcher.queueTouch(TouchPhase::Ended, 4, {12, 34});
    // Recording takes nothing out of the queue: the two events from the scope above are still
    // there, the one with two touches counting once, and the last makes three.
    EXPECT_EQ(dispatcher.queuedEventCount(), 3u);
}

TEST(RecordingScriptTest, badSessionAndCheckpointLinesAreRefused) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"session 768x1024\n", "t.script:1: expected 'session WxH SEED'"},
        {"session 768 1024 3\n", "t.script:1: expected 'session WxH SEED'"},
        {"session 768x1024 -1\n", "t.script:1: expected 'session WxH SEED'"},
        {"session 0x1024 1\n", "t.script:1: expected 'session WxH SEED'"},
        {"frames 1\nsession 768x1024 1\n", "t.script:2: a 'session' line must come before every other command"},
        {"checkpoint 5 abc\n", "t.script:1: expected 'checkpoint FRAME HASH'"},
        {"checkpoint 5 00000000000000zz\n", "t.script:1: expected 'checkpoint FRAME HASH'"},
        {"checkpoint -1 0000000000000001\n", "t.script:1: expected 'checkpoint FRAME HASH'"},
        {"end 5\n", "t.script:1: expected 'end FRAME HASH'"},
        {"cancel 1\n", "t.script:1: expected 'cancel X Y [ID]'"},
        {"setting SoundOn yes\n", "t.script:1: expected 'setting KEY 0|1'"},
        {"setting SoundOn\n", "t.script:1: expected 'setting KEY 0|1'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::parseScript(c.text, "t.script", error)) << c.text;
        // rfind from position 0 matches only at the very start, so this is a prefix test, and the
        // parser may add more after the expected words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

}  // namespace

namespace {

// A download offered mid-session: the text so far, the frames since its last line and an end line
// for this frame; the recording goes on unchanged, and a later download ends later.
TEST(SessionRecorderTest, aCopyEndingNowEndsAtThisFrameWhileTheRecordingGoesOn) {
    // Counting the calls shows that each copy asks for a hash of its own: the checkpoint takes 1,
    // the first copy 2 and the second 3.
    std::uint64_t calls = 0;
    SessionRecorder recorder(768, 1024, 5, 1 << 16, [&] { return ++calls; });
    recorder.frameRan("Title");  // checkpoint 1 (hash 1)
    recorder.touch(TouchPhase::Began, 0, {1, 2});
    recorder.frameRan("Title");
    recorder.frameRan("Title");
    const std::string before(recorder.text());
    const std::string copy = recorder.textEndingNow();
    EXPECT_EQ(copy, before + "frames 2\nend 3 0000000000000002\n");
    EXPECT_EQ(std::string(recorder.text()), before) << "the copy changed the recording";
    // The copy wrote "frames 2" for itself only, so the recorder still has these two frames
    // pending.
    EXPECT_EQ(recorder.pendingFrames(), 2);
    recorder.frameRan("Title");
    // The next frame joins the two still pending, giving a single "frames 3". Had the first copy
    // written them into the recording, this would read "frames 2" and then "frames 1".
    EXPECT_EQ(recorder.textEndingNow(), before + "frames 3\nend 4 0000000000000003\n");
    recorder.finish();
    // After finish the text already ends in an end line, so the copy is the text as it stands,
    // with no second end line added.
    EXPECT_EQ(recorder.textEndingNow(), std::string(recorder.text())) << "a finished one has its own end";
}

}  // namespace
