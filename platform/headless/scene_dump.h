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
/// One node and its subtree.
JsonValue dumpNode(const engine::Node& node);

}  // namespace platform
