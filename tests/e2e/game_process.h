// Runs the glowparlour executable as the player or a script would: in its own folder, with its own
// arguments and environment, capturing its exit status and output. Also reads dumps and shots.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/image.h"

namespace e2e {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// A fresh, empty folder for the running test (under the build tree, kept for inspection).
std::string freshTestFolder();

/// Runs `program` with `args` in `folder`. Every run gets SDL_AUDIODRIVER=dummy and the switch that
/// keeps the share buttons from opening anything, plus `env`.
GameRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const std::map<std::string, std::string>& env = {});
/// Runs the game (glowparlour) likewise.
GameRun runGame(const std::vector<std::string>& args, const std::string& folder,
                const std::map<std::string, std::string>& env = {});

/// Writes `text` to folder/name and returns the path.
std::string writeFile(const std::string& folder, const std::string& name, const std::string& text);
/// Runs `script` headless on `device` with a data folder inside `folder`.
GameRun runScript(const std::string& folder, const std::string& device, const std::string& script);

/// Reads a dump; fails the test (and returns null) when it is missing or not JSON.
nlohmann::json readDump(const std::string& path);
/// Decodes a PNG shot; an empty image when it cannot be read.
engine::Image readShot(const std::string& path);

/// The first node in the dump's tree (depth first) that shows `picture`; null when none does.
const nlohmann::json* findNodeByPicture(const nlohmann::json& node, const std::string& picture);
/// Centre of a node's box in view coordinates (origin top-left, y down) for a window of height
/// `windowHeight`, assuming its ancestors are neither moved nor scaled (true of the screens' menus).
std::pair<float, float> viewCentre(const nlohmann::json& node, float windowHeight);
/// The script line that taps a view point: "tap X Y\n".
std::string tapLine(std::pair<float, float> viewPoint);

}  // namespace e2e
