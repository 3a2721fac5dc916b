// The two particle descriptions (property-list XML with the keys the engine's particle reader
// knows) and their particle pictures: soft white puffs of steam rising from the steamer, and
// blue-white drops falling from the shower head (down and a little to the left, away from the
// mirrored shower's head towards the face).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/app/asset_catalog.h"
#include "tools/artgen/art_table.h"
#include "tools/artgen/draw_util.h"

namespace artgen {
namespace {

// Builds the text of two particle descriptions, draws the two soft pictures they use, and
// registers all four under their file names in the caller's table. Each description begins as a
// list of keys, numbers and integer flags, which plist writes out as XML in list order before
// adding the texture name and the blending switch. The texture name is the same constant that the
// picture is registered under, so a description and its picture stay in step.
struct Setting {
    const char* key;
    double value;
    bool integer = false;
};

// Keys and the texture name go into the XML unescaped, so they must not hold characters such as &
// or <. The list should leave out textureFileName and blendAdditive, which are added here for
// every description.
std::string plist(const std::vector<Setting>& settings, const char* texture, bool additive) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const Setting& s : settings) {
        char value[64];
        // The integer form drops any fraction, so 1.6 would become 1. The real form keeps six
        // significant digits and no trailing zeros: 28 gives <real>28</real> and 0.6 gives
        // <real>0.6</real>. Its decimal sign follows the C numeric locale, which has to use a
        // point for the XML to stay valid.
        if (s.integer) std::snprintf(value, sizeof value, "<integer>%d</integer>", int(s.value));
        else std::snprintf(value, sizeof value, "<real>%g</real>", s.value);
        xml += "\t<key>" + std::string(s.key) + "</key>\n\t" + value + "\n";
    }
    xml += "\t<key>textureFileName</key>\n\t<string>" + std::string(texture) + "</string>\n";
    xml += "\t<key>blendAdditive</key>\n\t" + std::string(additive ? "<true/>" : "<false/>") + "\n";
    xml += "</dict>\n</plist>\n";
    return xml;
}

void drawPuff(cairo_t* cr, double w, double h) {
    softSpot(cr, w / 2, h / 2, w / 2, h / 2, {1, 1, 1}, 0.9, 0.15);
    // A smaller spot up and to the left of the middle keeps the puff from being evenly round. On
    // the 64 x 64 picture it is centred near (24, 27).
    softSpot(cr, w * 0.38, h * 0.42, w * 0.25, h * 0.25, {1, 1, 1}, 0.6, 0.1);
}

void drawSprayDrop(cairo_t* cr, double w, double h) {
    softSpot(cr, w / 2, h / 2, w / 2, h / 2, hex(0xd8f0ff), 1.0, 0.35);
    // The end angle 6.3 is just over a full turn (about 6.283), so the circle closes. Its radius
    // depends on the width alone, about 2.9 pixels for a width of 24.
    cairo_arc(cr, w * 0.42, h * 0.4, w * 0.12, 0, 6.3);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

}  // namespace

void addParticleArt(ArtTable& table) {
    // Rate, life and limit belong together. Taking the rate as per second and the life in seconds,
    // 28 x 1.6 is about 45 puffs at a time, and 28 x 2.0 gives 56 with the longest life, still
    // under the limit of 60. Raise the limit along with either of the others. The final alpha of 0
    // lets a puff fade out before it goes.
    table.text("smoke.plist", plist({{"maxParticles", 60, true},
                                     {"emissionRate", 28},
                                     {"duration", -1},
                                     {"particleLifespan", 1.6},
                                     {"particleLifespanVariance", 0.4},
                                     {"speed", 70},
                                     {"speedVariance", 20},
                                     {"angle", 90},
                                     {"angleVariance", 14},
                                     {"gravityX", 0},
                                     {"gravityY", 15},
                                     {"sourcePositionVarianceX", 28},
                                     {"sourcePositionVarianceY", 4},
                                     {"startParticleSize", 46},
                                     {"startParticleSizeVariance", 14},
                                     {"finishParticleSize", 110},
                                     {"startColorRed", 1},
                                     {"startColorGreen", 1},
                                     {"startColorBlue", 1},
                                     {"startColorAlpha", 0.6},
                                     {"finishColorRed", 0.95},
                                     {"finishColorGreen", 0.97},
                                     {"finishColorBlue", 1},
                                     {"finishColorAlpha", 0}},
                                    game::kSteamParticlePicture, false));
    // The space before the dot is part of the name: the table's names are compared with the
    // catalog's exactly, so changing it here alone makes the check fail. By the same sum as for
    // the steam, 180 x 0.75 is 135 drops, under the limit of 140. Angle 250 with a variance of 16
    // spans 234 to 266, so every drop starts left of straight down, which is 270.
    table.text("Shawer .plist", plist({{"maxParticles", 140, true},
                                       {"emissionRate", 180},
                                       {"duration", -1},
                                       {"particleLifespan", 0.6},
                                       {"particleLifespanVariance", 0.15},
                                       {"speed", 240},
                                       {"speedVariance", 50},
                                       {"angle", 250},
                                       {"angleVariance", 16},
                                       {"gravityX", 0},
                                       {"gravityY", -350},
                                       {"sourcePositionVarianceX", 12},
                                       {"sourcePositionVarianceY", 6},
                                       {"startParticleSize", 14},
                                       {"startParticleSizeVariance", 5},
                                       {"finishParticleSize", 9},
                                       {"startColorRed", 0.7},
                                       {"startColorGreen", 0.88},
                                       {"startColorBlue", 1},
                                       {"startColorAlpha", 0.95},
                                       {"finishColorRed", 0.85},
                                       {"finishColorGreen", 0.95},
                                       {"finishColorBlue", 1},
                                       {"finishColorAlpha", 0}},
                                      game::kSprayParticlePicture, false));
    table.picture(game::kSteamParticlePicture, 64, 64, drawPuff);
    table.picture(game::kSprayParticlePicture, 24, 24, drawSprayDrop);
}

}  // namespace artgen
