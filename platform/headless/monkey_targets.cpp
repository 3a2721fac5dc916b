// Target finding for --monkey: only what is drawn can be aimed at, so a node counts when it and
// all its ancestors are visible.
#include "platform/headless/monkey_targets.h"

#include "engine/runtime/scene_controller.h"
#include "engine/scene/menu.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace platform {

namespace {

// Finds where a random player can aim by walking the running scene depth-first, each parent before
// its children. The walk carries the window size, which it needs to turn node centres into view
// coordinates and to drop those off the window, and gathers both lists as it goes. With no running
// scene the lists come back empty.
struct Walk {
    engine::Size window;
    MonkeyTargets targets;

    void visit(const engine::Node& node) {
        if (!node.isVisible()) return;
        const engine::Size size = node.getContentSize();
        // A node without area gives no aim point, but its children are still visited.
        if (size.width > 0 && size.height > 0) {
            const engine::Vec2 world = node.convertToWorldSpace({size.width / 2, size.height / 2});
            // World y runs up and view y runs down: in a window 320 high, world y 300 becomes view
            // y 20.
            const engine::Vec2 view{world.x, window.height - world.y};
            const bool onWindow = view.x >= 0 && view.y >= 0 && view.x < window.width && view.y < window.height;
            if (onWindow) {
                if (const auto* item = dynamic_cast<const engine::ImageMenuItem*>(&node)) {
                    if (item->isEnabled()) targets.buttons.push_back(view);
                } else if (!node.pictureName().empty()) {
                    targets.pictures.push_back(view);
                }
            }
        }
        for (const auto& child : node.getChildren()) visit(*child);
    }
};

}  // namespace

MonkeyTargets findMonkeyTargets() {
    engine::SceneController& controller = engine::SceneController::instance();
    Walk walk{controller.getWinSize(), {}};
    if (const engine::Scene* scene = controller.getRunningScene()) walk.visit(*scene);
    return walk.targets;
}

}  // namespace platform
