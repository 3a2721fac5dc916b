// Makeover: the make-up screen (face, six make-up boxes on two pages, the scene toolbar) that hands
// the chosen look to the game state on the way to the dress-up screen.
#pragma once

#include <memory>

#include "engine/scene/layer.h"
#include "game/app/layout_mapping.h"

namespace game {

class Makeover : public engine::Layer, public DesignLayout {
public:
    /// Builds the screen; null when the layer initialisation fails.
    static std::shared_ptr<Makeover> create();
};

}  // namespace game
