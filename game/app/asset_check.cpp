// The start-up's probe files, taken from the asset catalogue.
#include "game/app/asset_check.h"

#include "game/app/asset_catalog.h"
#include "game/common/shared_audio.h"

namespace game {

namespace {

bool isPicture(const std::string& name) {
    const auto endsWith = [&](const std::string& suffix) {
        // The length test must come first: for a shorter name the unsigned subtraction would wrap
        // and compare() would throw. For "a.png" the comparison starts at 5 - 4 = 1.
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith(".png") || endsWith(".jpg");
}

}  // namespace

std::vector<std::string> assetsCheckedAtStartUp() {
    std::vector<std::string> names;
    for (const AssetGroup& group : assetGroups()) {
        for (const std::string& name : assetNames(group)) {
            if (isPicture(name)) {
                names.push_back(name);
                break;
            }
        }
        // The inner break leaves only the name loop; without this one, each group holding a
        // picture would add its own.
        if (!names.empty()) break;
    }
    names.push_back(kClickSound);
    return names;
}

}  // namespace game
