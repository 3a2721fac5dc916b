// artgen: makes every asset the game's catalog names into one folder, and the game's icons into its
// icons/ folder; checks that the drawing table and the catalog name exactly the same files, and can
// draw a contact sheet of the pictures.
//   artgen --out DIR --sounds DIR [--stamp FILE]      generate the assets folder
//   artgen --sounds DIR --sheet FILE [--sheet-group SCREEN]   draw the contact sheet
//   artgen --sounds DIR --preview DIR                 put the characters together, for checking
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/app/asset_catalog.h"
#include "tools/artgen/art_table.h"
#include "tools/artgen/contact_sheet.h"
#include "tools/artgen/icon_art.h"
#include "tools/artgen/picture_writer.h"
#include "tools/artgen/scene_preview.h"

namespace fs = std::filesystem;

namespace artgen {
namespace {

struct Options {
    std::string outDir;
    std::string soundsDir;
    std::string stampFile;
    std::string sheetFile;
    std::string sheetGroup;  // only this catalog group on the sheet
    std::string previewDir;  // development: scene previews put together from the pictures
    bool lenient = false;  // development: go on although the table and the catalog differ
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = false;
        if (arg == "--out") ok = value(options.outDir);
        else if (arg == "--sounds") ok = value(options.soundsDir);
        else if (arg == "--stamp") ok = value(options.stampFile);
        else if (arg == "--sheet") ok = value(options.sheetFile);
        else if (arg == "--sheet-group") ok = value(options.sheetGroup);
        else if (arg == "--preview") ok = value(options.previewDir);
        else if (arg == "--lenient") ok = options.lenient = true;
        if (!ok) {
            std::fprintf(stderr, "artgen: unknown or incomplete option '%s'\n", arg.c_str());
            return false;
        }
    }
    if (options.soundsDir.empty() || (options.outDir.empty() && options.sheetFile.empty() && options.previewDir.empty())) {
        std::fprintf(stderr, "usage: artgen --sounds DIR (--out DIR [--stamp FILE] | --sheet FILE)\n");
        return false;
    }
    return true;
}

/// The catalog and the table must name the same files: a catalog name without art, or art the
/// game never asks for, is a build error rather than a surprise at run time.
bool checkAgainstCatalog(const ArtTable& table) {
    bool ok = true;
    for (const auto& [name, count] : table.duplicates()) {
        std::fprintf(stderr, "artgen: '%s' is registered %d extra time(s)\n", name.c_str(), count);
        ok = false;
    }
    const std::vector<std::string> catalog = game::allAssetNames();
    const std::set<std::string> named(catalog.begin(), catalog.end());
    for (const std::string& name : catalog) {
        if (!table.entries().count(name)) {
            std::fprintf(stderr, "artgen: the catalog names '%s' but nothing makes it\n", name.c_str());
            ok = false;
        }
    }
    for (const auto& [name, entry] : table.entries()) {
        if (!named.count(name)) {
            std::fprintf(stderr, "artgen: '%s' is made but the catalog does not name it\n", name.c_str());
            ok = false;
        }
    }
    return ok;
}

bool makeOne(const std::string& name, const ArtEntry& entry, const Options& options) {
    const std::string path = (fs::path(options.outDir) / name).string();
    switch (entry.kind) {
    case ArtEntry::Kind::Png:
    case ArtEntry::Kind::Jpeg: {
        cairo_surface_t* surface = renderPicture(entry);
        const bool ok = entry.kind == ArtEntry::Kind::Png ? writePng(surface, path)
                                                           : writeJpeg(surface, path);
        cairo_surface_destroy(surface);
        return ok;
    }
    case ArtEntry::Kind::Text: {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << entry.text;
        return static_cast<bool>(out.flush());
    }
    case ArtEntry::Kind::Copy: {
        std::error_code error;
        fs::copy_file(fs::path(options.soundsDir) / entry.sourceName, path,
                      fs::copy_options::overwrite_existing, error);
        return !error;
    }
    }
    return false;
}

/// Removes the files of the assets folder that the catalog does not name (left from older runs).
void removeStrays(const ArtTable& table, const std::string& dir) {
    for (const auto& item : fs::directory_iterator(dir)) {
        const std::string name = item.path().filename().string();
        if (item.is_regular_file() && !table.entries().count(name)) {
            std::error_code error;
            fs::remove(item.path(), error);
            std::printf("artgen: removed stray file %s\n", name.c_str());
        }
    }
}

int generate(const ArtTable& table, const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    std::error_code error;
    fs::create_directories(options.outDir, error);
    if (!fs::is_directory(options.outDir)) {
        std::fprintf(stderr, "artgen: cannot make the folder %s\n", options.outDir.c_str());
        return 1;
    }
    removeStrays(table, options.outDir);

    std::vector<const std::pair<const std::string, ArtEntry>*> jobs;
    for (const auto& item : table.entries()) jobs.push_back(&item);
    // The biggest pictures first, so that no thread is left with a large one at the end.
    std::stable_sort(jobs.begin(), jobs.end(), [](auto* a, auto* b) {
        return a->second.width * a->second.height > b->second.width * b->second.height;
    });
    std::atomic<std::size_t> next{0};
    std::atomic<int> failures{0};
    std::vector<std::string> failed(jobs.size());
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            if (!makeOne(jobs[i]->first, jobs[i]->second, options)) {
                failed[i] = jobs[i]->first;
                ++failures;
            }
        }
    };
    const unsigned threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& thread : pool) thread.join();

    for (const std::string& name : failed) {
        if (!name.empty()) std::fprintf(stderr, "artgen: could not write %s\n", name.c_str());
    }
    if (failures > 0) return 1;
    if (!writeIcons((fs::path(options.outDir) / "icons").string())) {
        std::fprintf(stderr, "artgen: could not write the icons into %s/icons\n", options.outDir.c_str());
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("artgen: %zu files in %s (%.0f ms, %u threads)\n", jobs.size(), options.outDir.c_str(), ms,
                threads);
    if (!options.stampFile.empty()) {
        std::ofstream stamp(options.stampFile, std::ios::trunc);
        stamp << jobs.size() << " files\n";
    }
    return 0;
}

}  // namespace
}  // namespace artgen

namespace {
int run(int argc, char** argv) {
    artgen::Options options;
    if (!artgen::parseOptions(argc, argv, options)) return 2;
    const artgen::ArtTable table = artgen::buildArtTable();
    if (!artgen::checkAgainstCatalog(table) && !options.lenient) return 1;
    if (!options.outDir.empty()) {
        const int rc = artgen::generate(table, options);
        if (rc != 0) return rc;
    }
    if (!options.previewDir.empty() && !artgen::writeScenePreviews(table, options.previewDir)) return 1;
    if (!options.sheetFile.empty()) {
        if (!artgen::writeContactSheet(table, options.sheetFile, options.sheetGroup)) return 1;
        std::printf("artgen: contact sheet written to %s\n", options.sheetFile.c_str());
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const int rc = run(argc, argv);
    // Free cairo's and fontconfig's caches, so that a sanitizer build sees no leaks of theirs.
    cairo_debug_reset_static_data();
    FcFini();
    return rc;
}
