// Builds scene dumps from the engine's public state: the scene controller, the services (audio
// and message-box recorders, host requests, settings, log ring) and the texture cache.
#include "platform/headless/scene_dump.h"

#include <variant>

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/scene/field_report.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/services/host.h"
#include "engine/services/message_box.h"
#include "engine/services/recording_audio_engine.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"

namespace platform {

namespace {

// Turns the live game into JSON values that own their contents. Two builders share the helpers
// here: one makes the full dump, the other a smaller one for comparing replays. Both find the
// current screen, let the engine and that screen fill field reports, convert the reports to
// objects and finish with the recursive node tree. They read the scene controller and the engine's
// services as they stand at the moment of the call, so the values belong together only if the game
// does not advance meanwhile.
JsonValue fromReport(const engine::FieldReport& report) {
    JsonValue obj = JsonValue::object();
    for (const auto& [name, value] : report.entries()) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // A list has to be copied element by element into a JSON array. Each other type a
                // report can hold goes straight to a JsonValue constructor, so a new type in the
                // variant needs such a constructor or a branch here, or this does not compile.
                if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
                    JsonValue arr = JsonValue::array();
                    for (int64_t e : v) arr.push(e);
                    obj.set(name, std::move(arr));
                } else {
                    obj.set(name, JsonValue(v));
                }
            },
            value);
    }
    return obj;
}

/// The screen: the running scene's first child that is a layer.
const engine::Layer* runningScreen() {
    const engine::Scene* scene = engine::SceneController::instance().getRunningScene();
    // Null covers two cases, no running scene and a scene without a layer among its direct
    // children. Callers then write a null screen and empty fields.
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<const engine::Layer*>(child.get())) return layer;
    }
    return nullptr;
}

// Sets the same five keys whether or not the recorder is installed, so a reader of the dump need
// not test for missing ones.
JsonValue audioDump() {
    JsonValue audio = JsonValue::object();
    const engine::RecordingAudioEngine* rec = engine::recordingAudio();
    if (!rec) {
        // A real audio engine is installed (not in headless runs): only what the interface tells.
        audio.set("music", nullptr);
        audio.set("musicPlaying", engine::audio().isBackgroundMusicPlaying());
        audio.set("musicPaused", false);
        audio.set("effects", JsonValue::array());
        audio.set("played", JsonValue::array());
        return audio;
    }
    using State = engine::RecordingAudioEngine::MusicState;
    // No music file is written as null, not as an empty string.
    audio.set("music", rec->musicFile().empty() ? JsonValue(nullptr) : JsonValue(rec->musicFile()));
    // Playing and paused are separate flags taken from one state, so they are never both true, and
    // in any other state both are false.
    audio.set("musicPlaying", rec->musicState() == State::Playing);
    audio.set("musicPaused", rec->musicState() == State::Paused);
    JsonValue effects = JsonValue::array();
    for (const auto& e : rec->activeEffects()) {
        JsonValue item = JsonValue::object();
        item.set("file", e.file);
        item.set("loop", e.loop);
        effects.push(std::move(item));
    }
    audio.set("effects", std::move(effects));
    JsonValue played = JsonValue::array();
    // Played effects are listed by file name alone, while the active ones above also carry their
    // loop flag.
    for (const auto& e : rec->playedEffects()) played.push(e.file);
    audio.set("played", std::move(played));
    return audio;
}

JsonValue messagesDump() {
    JsonValue messages = JsonValue::array();
    // Without a recording message box the result is an empty array, the same as when no box was
    // shown.
    if (const engine::RecordingMessageBox* box = engine::recordingMessageBox()) {
        for (const auto& [title, text] : box->shown()) messages.push(JsonValue::Array{title, text});
    }
    return messages;
}

}  // namespace

// Writes the node's own values first, then calls itself for each child, so the JSON nests as the
// scene does and the recursion goes as deep as the tree. Invisible nodes are included too, with
// their visible flag false.
JsonValue dumpNode(const engine::Node& node) {
    JsonValue obj = JsonValue::object();
    obj.set("type", node.typeName());
    const std::string picture = node.pictureName();
    obj.set("picture", picture.empty() ? JsonValue(nullptr) : JsonValue(picture));
    obj.set("tag", node.getTag());
    obj.set("z", node.getLocalZOrder());
    obj.set("x", node.getPositionX());
    obj.set("y", node.getPositionY());
    obj.set("scaleX", node.getScaleX());
    obj.set("scaleY", node.getScaleY());
    obj.set("rotation", node.getRotation());
    obj.set("flipX", node.isFlipX());
    obj.set("visible", node.isVisible());
    // The braces accept only a conversion that loses nothing, and make opacity, like the colour
    // parts below, a plain JSON number.
    obj.set("opacity", int{node.getOpacity()});
    const engine::Color3B c = node.getColor();
    obj.set("color", JsonValue::Array{int{c.r}, int{c.g}, int{c.b}});
    const engine::Rect box = node.boundingBox();
    // Four numbers in the order left, bottom, width, height, taken from the node's bounding box
    // and not from its raw content size.
    obj.set("box", JsonValue::Array{box.origin.x, box.origin.y, box.size.width, box.size.height});
    JsonValue children = JsonValue::array();
    for (const auto& child : node.getChildren()) children.push(dumpNode(*child));
    obj.set("children", std::move(children));
    return obj;
}

// Works with no scene running: screen and nodes become null and fields an empty object, while the
// other keys are filled as usual.
JsonValue makeSceneDump() {
    engine::SceneController& controller = engine::SceneController::instance();
    JsonValue dump = JsonValue::object();

    const engine::Layer* screen = runningScreen();
    dump.set("screen", screen ? JsonValue(screen->screenName()) : JsonValue(nullptr));
    const engine::Size win = controller.getWinSize();
    dump.set("window", JsonValue::Array{win.width, win.height});
    dump.set("time", controller.totalTime());

    engine::FieldReport state;
    engine::reportState(state);
    dump.set("state", fromReport(state));

    engine::FieldReport fields;
    // The report stays empty without a screen, so "fields" is still an object.
    if (screen) screen->reportFields(fields);
    dump.set("fields", fromReport(fields));

    JsonValue settings = JsonValue::object();
    for (const auto& [key, value] : engine::settings().values()) settings.set(key, value);
    dump.set("settings", std::move(settings));

    dump.set("audio", audioDump());

    JsonValue host = JsonValue::array();
    for (const std::string& op : engine::hostRequests()) host.push(op);
    dump.set("host", std::move(host));

    dump.set("messages", messagesDump());

    JsonValue log = JsonValue::array();
    // Each log entry becomes one string, tag first: tag "audio" and text "ready" give "audio:
    // ready".
    for (const engine::LogLine& line : engine::recentLogLines()) log.push(line.tag + ": " + line.text);
    dump.set("log", std::move(log));

    JsonValue textures = JsonValue::array();
    for (const std::string& name : controller.getTextureCache().names()) textures.push(name);
    dump.set("textures", std::move(textures));

    const engine::Scene* scene = controller.getRunningScene();
    dump.set("nodes", scene ? dumpNode(*scene) : JsonValue(nullptr));
    return dump;
}

}  // namespace platform

namespace platform {

// Builds its keys in the same way and order as the full dump, leaving out the others. The code is
// repeated, not shared, so a change to one of these keys in makeSceneDump has to be made here as
// well if the two dumps are to agree.
JsonValue makeStateDump() {
    engine::SceneController& controller = engine::SceneController::instance();
    JsonValue dump = JsonValue::object();
    const engine::Layer* screen = runningScreen();
    dump.set("screen", screen ? JsonValue(screen->screenName()) : JsonValue(nullptr));
    const engine::Size win = controller.getWinSize();
    dump.set("window", JsonValue::Array{win.width, win.height});
    dump.set("time", controller.totalTime());
    engine::FieldReport state;
    engine::reportState(state);
    dump.set("state", fromReport(state));
    engine::FieldReport fields;
    if (screen) screen->reportFields(fields);
    dump.set("fields", fromReport(fields));
    JsonValue settings = JsonValue::object();
    for (const auto& [key, value] : engine::settings().values()) settings.set(key, value);
    dump.set("settings", std::move(settings));
    const engine::Scene* scene = controller.getRunningScene();
    dump.set("nodes", scene ? dumpNode(*scene) : JsonValue(nullptr));
    return dump;
}

}  // namespace platform
