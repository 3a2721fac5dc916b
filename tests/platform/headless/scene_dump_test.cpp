// The scene dump built from a small probe screen and the recorders: what each key holds, exactly
// (the play-throughs in tests/e2e check the same keys by shape on the real game, which does not
// yet show message boxes or loop effects).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio_engine.h"
#include "engine/services/host.h"
#include "engine/services/message_box.h"
#include "engine/services/recording_audio_engine.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "platform/headless/scene_dump.h"
#include "tests/platform/platform_test_support.h"

namespace {

using Json = nlohmann::ordered_json;
using SceneDumpTest = platform_test::CleanEngineTest;

// Puts the running scene and the engine's services into a known state, then builds a dump and
// compares it key by key. The screen below supplies a fixed name and two fields, so the expected
// values can be written out in full. Scene controller and services are shared by the whole
// process, so the tests rely on the CleanEngineTest fixture to start without leftovers from one
// another. A dump is a snapshot: after changing the state, a test must call dumpNow again to see
// the change.
class ProbeScreen : public engine::Layer {
public:
    std::string screenName() const override { return "ProbeScreen"; }
    void reportFields(engine::FieldReport& report) const override {
        report.add("stepIndex", 3);
        // Index 0 of the game's per-kind tables is unused: the dump starts at kind 1.
        const int itemIndex[4] = {0, 5, 6, 7};
        // The last argument is the first index written: {0, 5, 6, 7} from index 1 gives [5, 6, 7].
        report.addTable("itemIndex", itemIndex, 1);
    }
};

// Going through text means the writer is tested too: the parser throws on malformed JSON, which
// fails the test.
Json dumpNow() { return Json::parse(platform::makeSceneDump().toText()); }

TEST_F(SceneDumpTest, holdsTheScreenTheRecordersAndTheTree) {
    auto screen = std::make_shared<ProbeScreen>();
    ASSERT_TRUE(screen->init());
    auto sprite = engine::Sprite::create("probe.png");  // missing: a placeholder, one log line
    sprite->setPosition(10.5f, 20.25f);
    sprite->setScale(0.1f, 2.0f);
    sprite->setTag(7);
    screen->addChild(sprite, 4);
    auto scene = engine::Scene::create();
    scene->addChild(screen);
    engine::SceneController::instance().runWithScene(scene);
    engine::SceneController::instance().mainLoop(1.0 / 60);

    engine::audio().playBackgroundMusic("tune.mp3", true);
    // A looping and a one-shot effect, because they are listed differently: both enter "played",
    // but only the loop is in "effects".
    engine::audio().playEffect("loop.wav", true, 1, 0, 1);
    engine::audio().playEffect("once.wav", false, 1, 0, 1);
    engine::messageBox().show("Image Saved SUccessfully", "Image Saved In SD Card");
    engine::recordHostRequest("TakeCamera");
    engine::settings().setBool("SoundOn", true);
    engine::log(engine::LogLevel::Debug, "probe", "hello %d", 1);

    const Json dump = dumpNow();
    EXPECT_EQ(dump["screen"], "ProbeScreen");
    EXPECT_EQ(dump["fields"], Json::parse(R"({"stepIndex": 3, "itemIndex": [5, 6, 7]})"));
    EXPECT_EQ(dump["settings"]["SoundOn"], true);
    EXPECT_EQ(dump["audio"], Json::parse(R"({"music": "tune.mp3", "musicPlaying": true, "musicPaused": false,
                                            "effects": [{"file": "loop.wav", "loop": true}],
                                            "played": ["loop.wav", "once.wav"]})"));
    EXPECT_EQ(dump["host"], Json::parse(R"(["TakeCamera"])"));
    EXPECT_EQ(dump["messages"], Json::parse(R"([["Image Saved SUccessfully", "Image Saved In SD Card"]])"));
    // The missing picture has already logged a line, so the probe's message is looked for at the
    // end of the list.
    EXPECT_EQ(dump["log"].back(), "probe: hello 1");
    // The placeholder is listed under the file name that was asked for.
    EXPECT_NE(std::find(dump["textures"].begin(), dump["textures"].end(), "probe.png"), dump["textures"].end());

    const Json& layer = dump["nodes"]["children"][0];
    // The type is the engine's "Layer", not the subclass; ProbeScreen shows up only under
    // "screen".
    EXPECT_EQ(layer["type"], "Layer");
    EXPECT_TRUE(layer["picture"].is_null());
    const Json& node = layer["children"][0];
    EXPECT_EQ(node["type"], "Sprite");
    EXPECT_EQ(node["picture"], "probe.png");
    EXPECT_EQ(node["tag"], 7);
    EXPECT_EQ(node["z"], 4);
    EXPECT_EQ(node["x"], 10.5);
    EXPECT_EQ(node["y"], 20.25);
    // Compared as float: the text 0.1 parses to the double 0.1, which differs from 0.1f widened to
    // double. 10.5 and 20.25 are exact in binary and need no such care.
    EXPECT_EQ(node["scaleX"].get<float>(), 0.1f);
    EXPECT_EQ(node["color"], Json::parse("[255, 255, 255]"));
    // The 64 x 64 placeholder scaled by (0.1, 2) around its centre.
    const float box[4] = {7.3f, -43.75f, 6.4f, 128.0f};
    // Left, bottom, width, height: 64 * 0.1 = 6.4 and 64 * 2 = 128, then 10.5 - 3.2 = 7.3 and
    // 20.25 - 64 = -43.75. The size is asserted first because the loop indexes four entries.
    ASSERT_EQ(node["box"].size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(node["box"][i].get<float>(), box[i], 1e-5) << i;

    // Paused music is neither playing nor stopped; a stopped loop leaves the effects list.
    engine::audio().pauseBackgroundMusic();
    engine::audio().stopAllEffects();
    const Json paused = dumpNow();
    EXPECT_EQ(paused["audio"]["musicPlaying"], false);
    EXPECT_EQ(paused["audio"]["musicPaused"], true);
    EXPECT_TRUE(paused["audio"]["effects"].empty());
    // "played" is a history, so stopping the effects removes nothing from it.
    EXPECT_EQ(paused["audio"]["played"].size(), 2u);
}

TEST_F(SceneDumpTest, withNoSceneTheScreenAndNodesAreNull) {
    const Json dump = dumpNow();
    // The keys must be present and hold null: dump is const, and nlohmann's const operator[] may
    // not be used with a key that is absent.
    EXPECT_TRUE(dump["screen"].is_null());
    EXPECT_TRUE(dump["nodes"].is_null());
    EXPECT_TRUE(dump["audio"]["music"].is_null());
}

TEST_F(SceneDumpTest, playedAndHostHoldTheLatestRequests) {
    const std::size_t extra = 10;
    // Ten more than the list holds, so e0 to e9 drop out and e10 becomes the oldest entry.
    for (std::size_t i = 0; i < engine::RecordingAudioEngine::kMaxPlayedEffects + extra; ++i)
        engine::audio().playEffect("e" + std::to_string(i) + ".wav", false, 1, 0, 1);
    for (std::size_t i = 0; i < engine::kMaxRecordedHostRequests + extra; ++i)
        engine::recordHostRequest("r" + std::to_string(i));
    const Json dump = dumpNow();
    const Json& played = dump["audio"]["played"];
    ASSERT_EQ(played.size(), engine::RecordingAudioEngine::kMaxPlayedEffects);
    EXPECT_EQ(played.front(), "e" + std::to_string(extra) + ".wav");
    const Json& host = dump["host"];
    ASSERT_EQ(host.size(), engine::kMaxRecordedHostRequests);
    EXPECT_EQ(host.front(), "r" + std::to_string(extra));
    // The newest request is kept; with the check on the front, this shows that the oldest ones
    // give way.
    EXPECT_EQ(host.back(), "r" + std::to_string(engine::kMaxRecordedHostRequests + extra - 1));
}

}  // namespace
