// One play-through script run twice, each time in a folder of its own with a fresh data folder,
// writes byte-identical dumps, shots and data files: frames run on the virtual clock and the
// particles' generator has a fixed seed, so nothing of the wall clock or the machine leaks in.
// Both runs name their files by the same relative paths, so no path differs either.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"

namespace fs = std::filesystem;

namespace {

// The title's pager and make-up card, both pages of make-up boxes, a drag across the face, the
// drawer with its camera and sound items, going to the background and back, and the next arrow
// off the last page. Coordinates are the iPad window's (768 x 1024, y down).
constexpr const char* kPlay = R"(wait 0.5
dump dumps/01-title.json
shot shots/01-title.png
tap 691 512                 # title: next arrow
wait 0.2
shot shots/02-title-paged.png
tap 383 541                 # the make-up card
wait 0.5
dump dumps/03-makeover.json
shot shots/03-makeover.png
tap 150 904                 # first page of boxes
tap 150 904
tap 400 924
tap 650 904
drag 300 500 480 620 0.5    # across the face
wait 0.2
dump dumps/04-first-page.json
shot shots/04-first-page.png
tap 60 140                  # drawer open
wait 0.6
tap 60 410                  # camera
wait 0.3
tap 60 500                  # sound off
shot shots/05-drawer.png
tap 60 140
wait 0.6
tap 710 140                 # second page of boxes
wait 0.3
tap 130 904
tap 360 904
tap 610 904
tap 610 904
wait 0.2
background
wait 1
foreground
frames 3
dump dumps/06-second-page.json
shot shots/06-second-page.png
tap 710 140                 # next arrow off the last page
wait 0.5
dump dumps/07-next.json
shot shots/07-next.png
)";

/// Every file the run wrote (its dumps, shots and data folder), by path relative to the run's folder.
std::map<std::string, std::string> filesWritten(const std::string& runFolder) {
    std::map<std::string, std::string> files;
    for (const char* sub : {"dumps", "shots", "data"}) {
        const fs::path root = fs::path(runFolder) / sub;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), runFolder).string()] = bytes.str();
        }
    }
    return files;
}

/// Where two byte strings first part: the offset and, for text, the two lines there.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    auto lineAround = [at](const std::string& s) {
        if (at >= s.size()) return std::string("(end of file)");
        const std::size_t newline = s.rfind('\n', at);
        const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
        const std::size_t end = std::min(s.find('\n', at), start + 160);
        return s.substr(start, end - start);
    };
    std::ostringstream out;
    out << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << at;
    if (a.find('\0') == std::string::npos) out << ":\n  " << lineAround(a) << "\n  " << lineAround(b);
    return out.str();
}

TEST(Determinism, theSameScriptTwiceWritesIdenticalDumpsShotsAndData) {
    const std::string folder = e2e::freshTestFolder();
    std::map<std::string, std::string> written[2];
    for (int i = 0; i < 2; ++i) {
        const std::string runFolder = folder + (i == 0 ? "/first" : "/second");
        fs::create_directories(runFolder);
        e2e::writeFile(runFolder, "play.script", kPlay);
        const e2e::GameRun run = e2e::runGame({"--headless", "--device", "ipad", "--assets", GLOW_ASSETS_DIR,
                                               "--data-dir", "data", "--script", "play.script"},
                                              runFolder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        written[i] = filesWritten(runFolder);
    }

    // The play did what it says, so the comparison covers a real play-through.
    for (const char* name : {"dumps/01-title.json", "dumps/06-second-page.json", "shots/01-title.png",
                             "shots/06-second-page.png", "data/settings.txt"}) {
        ASSERT_EQ(written[0].count(name), 1u) << name << " was not written";
    }
    const auto secondPage = nlohmann::json::parse(written[0]["dumps/06-second-page.json"], nullptr, false);
    ASSERT_FALSE(secondPage.is_discarded());
    EXPECT_EQ(secondPage["screen"], "Makeover");
    EXPECT_EQ(secondPage["fields"]["pageIndex"], 1);
    EXPECT_EQ(secondPage["fields"]["itemIndex"][0], 2);
    EXPECT_EQ(secondPage["settings"]["SoundOn"], false);
    EXPECT_NE(written[0]["shots/03-makeover.png"], written[0]["shots/06-second-page.png"]);

    std::vector<std::string> names[2];
    for (int i = 0; i < 2; ++i) {
        for (const auto& [name, bytes] : written[i]) names[i].push_back(name);
    }
    EXPECT_EQ(names[0], names[1]) << "the two runs wrote different files";
    for (const auto& [name, bytes] : written[0]) {
        const auto other = written[1].find(name);
        if (other == written[1].end()) continue;
        EXPECT_TRUE(bytes == other->second) << name << " differs between the runs: " << firstDifference(bytes, other->second);
    }
}

}  // namespace
