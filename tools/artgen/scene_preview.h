// Scene previews for checking the art by eye: the spa, make-up and dress-up characters put together
// from their pictures at the design positions the screens use (768 x 1024, scale 1).
#pragma once

#include <string>

#include "tools/artgen/art_table.h"

namespace artgen {

/// Writes spa.png, makeup.png and dressup.png into `dir`; false on failure.
bool writeScenePreviews(const ArtTable& table, const std::string& dir);

}  // namespace artgen
