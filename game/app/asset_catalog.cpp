// The asset list itself: every file name each screen asks for, gathered from each screen's own
// picture table (plain-data headers) so that each name is written once. Leans only on the standard
// library and those headers, so the asset generator can compile it on its own.
#include "game/app/asset_catalog.h"

#include <iterator>
#include <set>

#include "game/common/shared_audio.h"
#include "game/common/toolbar_pictures.h"
#include "game/certificate/certificate_pictures.h"
#include "game/dressup/dressup_pictures.h"
#include "game/makeup/makeup_pictures.h"
#include "game/spa/spa_pictures.h"
#include "game/title/title_pictures.h"

namespace game {

namespace {

// N is deduced from the table itself, so a table that gains a row needs no count changed here.
// Only the pointers are copied; the characters stay in the screen's table.
template <std::size_t N>
std::vector<const char*> listOf(const char* const (&names)[N]) {
    return {std::begin(names), std::end(names)};
}

template <std::size_t N>
std::vector<AssetFamily> familiesOf(const AssetFamily (&families)[N]) {
    return {std::begin(families), std::end(families)};
}

// The order of the pushes is the order callers walk the groups in. assetsCheckedAtStartUp() takes
// the first picture it meets, so moving a group can change the file it picks.
std::vector<AssetGroup> buildGroups() {
    std::vector<AssetGroup> groups;

    groups.push_back({"shared", {kBackgroundMusic, kClickSound}, {}});

    groups.push_back({"toolbar", listOf(toolbar::kPictures), {}});

    groups.push_back({"title", listOf(title::kPictures), {}});

    std::vector<const char*> spaNames = listOf(spa::kPictures);
    spaNames.insert(spaNames.end(), std::begin(spa::kSounds), std::end(spa::kSounds));
    groups.push_back({"spa", spaNames, familiesOf(spa::kFamilies)});

    groups.push_back({"makeup", listOf(makeup::kPictures), familiesOf(makeup::kFamilies)});

    groups.push_back({"dressup", listOf(dressup::kPictures), familiesOf(dressup::kFamilies)});

    groups.push_back({"certificate", listOf(certificate::kPictures), {}});

    return groups;
}

}  // namespace

const std::vector<AssetGroup>& assetGroups() {
    // Built on the first call and kept until exit, so references into it, such as those
    // assetGroup() returns, stay valid.
    static const std::vector<AssetGroup> groups = buildGroups();
    return groups;
}

const AssetGroup& assetGroup(const std::string& screen) {
    // Static because it is returned by reference; a local one would be gone when the caller reads
    // it.
    static const AssetGroup empty;
    for (const AssetGroup& group : assetGroups()) {
        if (screen == group.screen) return group;
    }
    return empty;
}

std::vector<std::string> assetNames(const AssetGroup& group) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& name) {
        // The set decides whether a name is new, the vector keeps the order. Single names a, b and
        // a family giving b, c come out as a, b, c.
        if (seen.insert(name).second) out.push_back(name);
    };
    for (const char* name : group.names) add(name);
    for (const AssetFamily& family : group.families) {
        for (const std::string& name : family.names()) add(name);
    }
    return out;
}

std::vector<std::string> allAssetNames() {
    std::set<std::string> all;
    for (const AssetGroup& group : assetGroups()) {
        // assetNames() removes repeats within one group only; this set also merges a name that two
        // groups list.
        for (const std::string& name : assetNames(group)) all.insert(name);
    }
    return {all.begin(), all.end()};
}

}  // namespace game
