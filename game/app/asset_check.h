// The assets the start-up reads first to see that the assets folder can be read at all: an
// existing folder whose files cannot be opened (its modes, another user's folder) would otherwise
// start the whole game as placeholders. The catalogue's first picture and the click sound.
#pragma once

#include <string>
#include <vector>

namespace game {

/// The files to read, as names inside the assets folder.
std::vector<std::string> assetsCheckedAtStartUp();

}  // namespace game
