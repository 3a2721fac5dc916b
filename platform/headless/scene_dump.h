// Scene dumps: the running game as one JSON object (screen, window, time, game state, the screen's
// fields, settings, audio, host requests, message boxes, recent log, textures and the node tree).
#pragma once

#include <string>

#include "platform/headless/json_value.h"

namespace engine {
class Node;
}

namespace platform {

/// The whole dump of the running game, keys in their documented order.
JsonValue makeSceneDump();
/// What a replay of the same input must reproduce exactly: the screen, window, time, game state,
/// the screen's fields, settings and the node tree. Audio, host requests, message boxes, the log
/// and the texture cache are left out: they tell how a front end serves the game, which differs
/// between the window and the headless runner.
JsonValue makeStateDump();
/// One node and its subtree.
JsonValue dumpNode(const engine::Node& node);

}  // namespace platform
