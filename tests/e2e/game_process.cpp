// Process helpers of the end-to-end tests: posix_spawn with a working folder and output files.
#include "tests/e2e/game_process.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/image_codec.h"
#include "tests/support/clean_engine.h"

// Starts a program as a child process in a test's folder, waits for it to end and hands back its
// exit code and captured output. Scripts go in as files and results come out as files, so a test
// writes a script, runs it, then reads the dump or shot it left. Node lookup, box centre and tap
// line chain together to turn a picture name in one dump into a tap for the next script.
extern char** environ;

namespace e2e {

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::string freshTestFolder() { return testsupport::freshTestFolder(E2E_WORK_DIR); }

GameRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        // Splits at the first '=' only, so "A=b=c" gives the name A and the value "b=c".
        if (eq) vars[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    // Set after the inherited variables and before the caller's, so these replace the machine's
    // values while a test can still override them through env.
    vars["SDL_AUDIODRIVER"] = "dummy";
    vars["GLOWPARLOUR_NO_EXTERNAL"] = "1";
    // The desktop window's log goes into the test's folder, never into the home's state folder.
    vars["XDG_STATE_HOME"] = folder + "/state";
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    // Takes pointers into envStrings, which must be complete by now: another push_back could move
    // the strings and leave these dangling.
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const std::string outPath = folder + "/stdout.txt";
    const std::string errPath = folder + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in the order added, so the output paths below are opened after the folder
    // change. The folder must therefore be absolute: with "work" the child would open
    // work/work/stdout.txt.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    GameRun run;
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so strerror takes rc and not errno.
    if (rc != 0) {
        run.err = "cannot start " + program + ": " + std::strerror(rc);
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal follows the shell's convention: signal 11 gives 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}

GameRun runGame(const std::vector<std::string>& args, const std::string& folder,
                const std::map<std::string, std::string>& env) {
    return runProgram(GLOWPARLOUR_EXE, args, folder, env);
}

std::string writeFile(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is flushed before a
    // game run reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

GameRun runScript(const std::string& folder, const std::string& device, const std::string& script) {
    writeFile(folder, "play.script", script);
    return runGame({"--headless", "--device", device, "--data-dir", folder + "/data", "--script", "play.script"},
                   folder);
}

nlohmann::json readDump(const std::string& path) {
    const std::string text = readText(path);
    EXPECT_FALSE(text.empty()) << "no dump at " << path;
    if (text.empty()) return nullptr;
    // With exceptions off, bad JSON comes back as a discarded value, which becomes a recorded test
    // failure and a null result.
    auto json = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << path << " is not JSON";
    return json.is_discarded() ? nlohmann::json() : json;
}

engine::Image readShot(const std::string& path) {
    std::string error;
    auto image = engine::decodeImageFile(path, &error);
    return image ? *image : engine::Image();
}

// Searches depth first, a node before its children, and returns the first match. The pointer
// refers into the caller's tree, so the dump must outlive it.
const nlohmann::json* findNodeByPicture(const nlohmann::json& node, const std::string& picture) {
    if (!node.is_object()) return nullptr;
    if (const auto p = node.find("picture"); p != node.end() && *p == picture) return &node;
    const auto children = node.find("children");
    if (children == node.end()) return nullptr;
    for (const auto& child : *children) {
        if (const auto* found = findNodeByPicture(child, picture)) return found;
    }
    return nullptr;
}

// The box is left, bottom, width, height with y up, while taps count y down: [100, 200, 50, 40] in
// a 1024 window gives (125, 804).
std::pair<float, float> viewCentre(const nlohmann::json& node, float windowHeight) {
    const auto& box = node.at("box");
    const float x = box[0].get<float>() + box[2].get<float>() / 2;
    const float y = box[1].get<float>() + box[3].get<float>() / 2;
    return {x, windowHeight - y};
}

std::string tapLine(std::pair<float, float> viewPoint) {
    std::ostringstream s;
    s << "tap " << viewPoint.first << " " << viewPoint.second << "\n";
    return s.str();
}

}  // namespace e2e
