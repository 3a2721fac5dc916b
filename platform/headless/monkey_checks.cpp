// The checks behind --monkey: they read the scene tree, the texture cache, the touch dispatcher,
// the scheduler and the action manager without changing any of them.
#include "platform/headless/monkey_checks.h"

#include <cstdio>
#include <unordered_set>
#include <unistd.h>

#include "engine/action/action_manager.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/touch_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace platform {

namespace {

// Adds the node itself and everything below it. Addresses are kept as plain pointers because the
// scheduler's targets are compared with them too.
void collect(const engine::Node& node, std::unordered_set<const void*>& out) {
    out.insert(static_cast<const void*>(&node));
    for (const auto& child : node.getChildren()) collect(*child, out);
}

// Prints the address alone and never reads through the pointer.
std::string describe(const void* target) {
    char text[64];
    std::snprintf(text, sizeof text, "%p", target);
    return text;
}

}  // namespace

// Fills all of `counts` before testing a limit, then returns at the first one broken. A count
// equal to its bound still passes: with the default bound, 300 nodes are accepted and 301 are not.
std::string checkMonkeyBounds(const MonkeyBounds& bounds, MonkeyCounts& counts) {
    engine::SceneController& controller = engine::SceneController::instance();
    std::unordered_set<const void*> nodes;
    // With no running scene the set stays empty, so a single remaining timer or action target is
    // reported.
    if (const engine::Scene* scene = controller.getRunningScene()) collect(*scene, nodes);
    counts.nodes = nodes.size();
    counts.textures = controller.getTextureCache().names().size();
    counts.touchListeners = controller.getTouchDispatcher().listenerCount();

    if (counts.nodes > bounds.maxNodes) {
        return "the running scene has " + std::to_string(counts.nodes) + " nodes (bound " +
               std::to_string(bounds.maxNodes) + ")";
    }
    if (counts.textures > bounds.maxTextures) {
        return "the texture cache holds " + std::to_string(counts.textures) + " textures (bound " +
               std::to_string(bounds.maxTextures) + ")";
    }
    if (counts.touchListeners > bounds.maxTouchListeners) {
        return std::to_string(counts.touchListeners) + " touch listeners are registered (bound " +
               std::to_string(bounds.maxTouchListeners) + ")";
    }
    for (const void* target : controller.getScheduler().targets()) {
        if (!nodes.count(target)) return "a timer outlives its node " + describe(target) + " (not in the running scene)";
    }
    // Action targets are typed as nodes, so this message can also name the type, which the timer's
    // cannot.
    for (const engine::Node* target : controller.getActionManager().targets()) {
        if (!nodes.count(target)) {
            return std::string("an action outlives its node ") + target->typeName() + " " + describe(target) +
                   " (not in the running scene)";
        }
    }
    return {};
}

// Takes the first direct child that is a Layer, skipping other nodes; deeper layers are not
// searched.
std::string runningScreenName() {
    const engine::Scene* scene = engine::SceneController::instance().getRunningScene();
    if (!scene) return {};
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<const engine::Layer*>(child.get())) return layer->screenName();
    }
    return {};
}

long long residentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%lld %lld", &pages, &resident);
    std::fclose(f);
    if (got != 2) return 0;
    // The second number in statm is resident pages. With 4096-byte pages each counts 4 KiB, so
    // 25,000 pages give 100,000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace platform
