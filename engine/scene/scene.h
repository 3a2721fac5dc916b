// Scene: the root of a screen's tree, sized to the window; the scene controller runs one at a time.
#pragma once

#include <memory>

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
public:
    /// A scene of the window's size, anchor ignored, at the origin.
    static std::shared_ptr<Scene> create();
    const char* typeName() const override { return "Scene"; }
};

}  // namespace engine
