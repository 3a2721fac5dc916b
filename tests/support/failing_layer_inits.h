// Makes layer initialisations fail, for the tests of screen factories: a layer init check (the
// layer's seam) that refuses a given number of inits. The engine's reset takes it away again.
#pragma once

#include <memory>

#include "engine/scene/layer.h"

namespace testsupport {

/// The next `count` layer initialisations fail; later ones go through.
inline void failNextLayerInits(int count) {
    auto left = std::make_shared<int>(count);
    engine::Layer::setInitCheck([left] {
        if (*left <= 0) return true;
        --*left;
        return false;
    });
}

}  // namespace testsupport
