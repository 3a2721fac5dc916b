// The one list of every asset file the game can ask for, grouped by screen: single names and
// numbered families. The asset generator (tools/artgen) builds from this list and the asset test
// checks the assets folder against it. Plain data only.
#pragma once

#include <string>
#include <vector>

#include "game/common/asset_family.h"

namespace game {

/// The assets one screen (or one shared part) names.
struct AssetGroup {
    const char* screen = "";
    std::vector<const char*> names;
    std::vector<AssetFamily> families;
};

/// Every group: "shared", "toolbar", "title", "spa", "makeup", "dressup", "certificate".
const std::vector<AssetGroup>& assetGroups();
/// The group of one screen; an empty group for an unknown name.
const AssetGroup& assetGroup(const std::string& screen);
/// Every name of one group, families expanded, in listing order without repeats.
std::vector<std::string> assetNames(const AssetGroup& group);
/// Every asset name the game can ask for, each once, sorted.
std::vector<std::string> allAssetNames();

}  // namespace game
