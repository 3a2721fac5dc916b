// The game's icon, from the title screen's art: its pink-to-lilac glow, hearts and the title's
// yellow-on-plum lettering colours, as PNGs at the desktop's usual sizes and one scalable SVG.
#pragma once

#include <string>
#include <vector>

namespace artgen {

/// The square sizes the icon is written at, in pixels.
const std::vector<int>& iconSizes();

/// Writes glowparlour-<N>.png for every size and glowparlour.svg into `dir` (made when missing);
/// false when a file cannot be written.
bool writeIcons(const std::string& dir);

}  // namespace artgen
