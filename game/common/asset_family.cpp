// The names of a numbered picture family.
#include "game/common/asset_family.h"

namespace game {

std::string AssetFamily::name(int n) const {
    return std::string(prefix) + std::to_string(n) + extension;
}

std::vector<std::string> AssetFamily::names() const {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) out.push_back(name(n));
    return out;
}

}  // namespace game
