// The dump's format, key by key, on a real play: the title screen, then the make-up screen after
// a card tap and a box tap. Checks every key and the shape of its value, the node tree of every
// node, float fields written with float's shortest digits, and the log's last-200 window.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/e2e/game_process.h"

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

bool isIntArray(const Json& v, std::size_t size) {
    if (!v.is_array() || v.size() != size) return false;
    for (const auto& e : v) {
        if (!e.is_number_integer()) return false;
    }
    return true;
}

bool isNumberArray(const Json& v, std::size_t size) {
    if (!v.is_array() || v.size() != size) return false;
    for (const auto& e : v) {
        if (!e.is_number()) return false;
    }
    return true;
}

/// Checks one node and its subtree; returns how many nodes it saw.
int expectNodeShape(const Json& node) {
    static const std::vector<std::string> kNodeKeys{"type",   "picture", "tag",     "z",       "x",
                                                    "y",      "scaleX",  "scaleY",  "rotation", "flipX",
                                                    "visible", "opacity", "color",   "box",     "children"};
    static const std::set<std::string> kTypes{"Sprite", "ImageMenuItem", "Menu",         "Layer",
                                              "Scene",  "ParticleSystem", "RenderTarget", "Node"};
    EXPECT_EQ(keysOf(node), kNodeKeys);
    EXPECT_TRUE(kTypes.count(node.value("type", ""))) << node["type"];
    EXPECT_TRUE(node["picture"].is_null() || node["picture"].is_string()) << node["picture"];
    for (const char* k : {"tag", "z", "opacity"}) EXPECT_TRUE(node[k].is_number_integer()) << k;
    for (const char* k : {"x", "y", "scaleX", "scaleY", "rotation"}) EXPECT_TRUE(node[k].is_number()) << k;
    EXPECT_TRUE(node["flipX"].is_boolean());
    EXPECT_TRUE(node["visible"].is_boolean());
    EXPECT_GE(node["opacity"].get<int>(), 0);
    EXPECT_LE(node["opacity"].get<int>(), 255);
    EXPECT_TRUE(isIntArray(node["color"], 3)) << node["color"];
    EXPECT_TRUE(isNumberArray(node["box"], 4)) << node["box"];
    EXPECT_TRUE(node["children"].is_array());
    int count = 1;
    for (const auto& child : node["children"]) count += expectNodeShape(child);
    return count;
}

TEST(DumpFormatTest, everyKeyHasItsDocumentedShape) {
    const std::string folder = e2e::freshTestFolder();
    // Title: the spa card is on screen; page once to the make-up card, tap it, tap a make-up box
    // (its first box on the iPad, the eye colour).
    const auto run = e2e::runScript(folder, "ipad",
                                    "frames 5\ndump title.json\n"
                                    "tap 691 512\ntap 383 541\nwait 0.5\ntap 150 904\nframes 2\ndump makeover.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    for (const char* name : {"title.json", "makeover.json"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(e2e::readDump(folder + "/" + name).is_object());
        std::ifstream file(folder + "/" + name);
        const Json ordered = Json::parse(file);  // ordered: keeps the file's key order
        EXPECT_EQ(keysOf(ordered), (std::vector<std::string>{"screen", "window", "time", "state", "fields",
                                                              "settings", "audio", "host", "messages", "log",
                                                              "textures", "nodes"}));
        EXPECT_TRUE(ordered["screen"].is_string());
        EXPECT_EQ(ordered["window"], Json::parse("[768, 1024]"));
        EXPECT_TRUE(ordered["time"].is_number());
        EXPECT_EQ(keysOf(ordered["state"]),
                  (std::vector<std::string>{"deviceCheck", "LevelIndex", "EyeIndex", "EyeBrowIndex", "EyeBackIndex",
                                            "EyeBorderIndex", "ChickIndex", "LipIndex", "SineLipIndex"}));
        for (const auto& [key, value] : ordered["state"].items()) EXPECT_TRUE(value.is_number_integer()) << key;
        EXPECT_TRUE(ordered["fields"].is_object());
        for (const auto& [key, value] : ordered["settings"].items()) EXPECT_TRUE(value.is_boolean()) << key;

        const Json& audio = ordered["audio"];
        EXPECT_EQ(keysOf(audio), (std::vector<std::string>{"music", "musicPlaying", "musicPaused", "effects", "played"}));
        EXPECT_TRUE(audio["musicPlaying"].is_boolean());
        EXPECT_TRUE(audio["musicPaused"].is_boolean());
        for (const auto& e : audio["effects"]) {
            EXPECT_EQ(keysOf(e), (std::vector<std::string>{"file", "loop"}));
            EXPECT_TRUE(e["file"].is_string());
            EXPECT_TRUE(e["loop"].is_boolean());
        }
        for (const auto& p : audio["played"]) EXPECT_TRUE(p.is_string());
        for (const auto& h : ordered["host"]) EXPECT_TRUE(h.is_string());
        for (const auto& m : ordered["messages"]) {
            EXPECT_TRUE(m.is_array() && m.size() == 2 && m[0].is_string() && m[1].is_string()) << m;
        }
        const std::regex logLine("[^:]+: .*");
        for (const auto& line : ordered["log"]) {
            EXPECT_TRUE(line.is_string() && std::regex_match(line.get<std::string>(), logLine)) << line;
        }
        for (const auto& t : ordered["textures"]) EXPECT_TRUE(t.is_string());
        EXPECT_EQ(ordered["nodes"]["type"], "Scene");
        EXPECT_GT(expectNodeShape(ordered["nodes"]), 5);
    }

    // The make-up screen: the tapped box's kind is the first element of its table.
    const auto makeover = e2e::readDump(folder + "/makeover.json");
    EXPECT_EQ(makeover["screen"], "Makeover");
    ASSERT_TRUE(makeover["fields"]["itemIndex"].is_array());
    EXPECT_EQ(makeover["fields"]["itemIndex"][0], 1);
    // A layer shows no picture: null, not an empty string.
    EXPECT_TRUE(makeover["nodes"]["children"][0]["picture"].is_null());
}

TEST(DumpFormatTest, nodeFloatsAreWrittenWithFloatShortestDigits) {
    const std::string folder = e2e::freshTestFolder();
    // The retina title scales its pictures by 2 and the tall phone by odd factors: plenty of
    // fractions to print.
    ASSERT_EQ(e2e::runScript(folder, "phone-hd", "frames 3\ndump d.json\n").exitCode, 0);
    std::ifstream in(folder + "/d.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex number(R"re("(x|y|scaleX|scaleY|rotation)": (-?[0-9][0-9.e+-]*))re");
    int fractions = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        const std::string token = (*it)[2];
        float value = 0;
        std::from_chars(token.data(), token.data() + token.size(), value);
        char shortest[32];
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        EXPECT_EQ(token, std::string(shortest, end)) << (*it)[1];
        fractions += token.find('.') != std::string::npos;
    }
    EXPECT_GT(fractions, 0) << "no fractional node value to check";
}

TEST(DumpFormatTest, logKeepsTheLast200Lines) {
    const std::string folder = e2e::freshTestFolder();
    // Each tap on the title logs its position in GL space (y up, "%f %f"); tap 250 times at
    // distinct places down the left edge, where nothing else answers.
    std::ostringstream script;
    for (int i = 0; i < 250; ++i) script << "tap 20 " << (i + 1) << "\n";
    script << "dump d.json\n";
    ASSERT_EQ(e2e::runScript(folder, "ipad", script.str()).exitCode, 0);
    const auto dump = e2e::readDump(folder + "/d.json");
    ASSERT_EQ(dump["log"].size(), 200u);
    EXPECT_EQ(dump["log"].back(), std::string("MainMenu: 20.000000 774.000000"));   // view y 250
    EXPECT_EQ(dump["log"].front(), std::string("MainMenu: 20.000000 973.000000"));  // view y 51
}

}  // namespace
