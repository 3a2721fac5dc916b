// Property-list parsing of particle descriptions with pugixml: walks the top-level dict's
// key/value pairs and fills the fields named by a table.
#include "engine/scene/particle_description.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <variant>

#include "engine/base/atomic_file.h"

namespace engine {

namespace {

using D = ParticleDescription;
using Field = std::variant<float D::*, int D::*, bool D::*, std::string D::*>;

// Pairs a key with a pointer to the member it fills. The pointer's type, held in the variant, also
// decides which value tags `assign` accepts.
struct KeyField {
    const char* key;
    Field field;
};

// A setting missing from this table is treated as an unknown key and skipped without an error, so
// a new field needs a row here. Names are unique and matched case-sensitively.
const KeyField kFields[] = {
    {"maxParticles", &D::maxParticles},
    {"emissionRate", &D::emissionRate},
    {"duration", &D::duration},
    {"particleLifespan", &D::particleLifespan},
    {"particleLifespanVariance", &D::particleLifespanVariance},
    {"speed", &D::speed},
    {"speedVariance", &D::speedVariance},
    {"angle", &D::angle},
    {"angleVariance", &D::angleVariance},
    {"gravityX", &D::gravityX},
    {"gravityY", &D::gravityY},
    {"sourcePositionVarianceX", &D::sourcePositionVarianceX},
    {"sourcePositionVarianceY", &D::sourcePositionVarianceY},
    {"startParticleSize", &D::startParticleSize},
    {"startParticleSizeVariance", &D::startParticleSizeVariance},
    {"finishParticleSize", &D::finishParticleSize},
    {"startColorRed", &D::startColorRed},
    {"startColorGreen", &D::startColorGreen},
    {"startColorBlue", &D::startColorBlue},
    {"startColorAlpha", &D::startColorAlpha},
    {"finishColorRed", &D::finishColorRed},
    {"finishColorGreen", &D::finishColorGreen},
    {"finishColorBlue", &D::finishColorBlue},
    {"finishColorAlpha", &D::finishColorAlpha},
    {"textureFileName", &D::textureFileName},
    {"blendAdditive", &D::blendAdditive},
};

// Returns false so that a caller can report and bail out in one statement; a null `error` just
// drops the message.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// Checks the tag, not whether the number is whole: `<integer>1.5</integer>` passes. `out` may be
// overwritten even on failure, so use it only after true.
bool parseNumber(const pugi::xml_node& value, double& out) {
    const std::string kind = value.name();
    if (kind != "real" && kind != "integer") return false;
    const char* text = value.child_value();
    char* end = nullptr;
    // strtod never resets errno, so a leftover ERANGE would reject a good number.
    errno = 0;
    out = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    // The whole text must be the number: "12px" stops at 'p' and fails. 1e999 fails through errno,
    // "inf" through isfinite.
    return end != text && end && *end == '\0' && errno == 0 && std::isfinite(out);
}

// Writes the field only once the value has passed its checks; on failure `d` is unchanged.
bool assign(D& d, const KeyField& kf, const pugi::xml_node& value, std::string* error) {
    const std::string kind = value.name();
    const std::string where = std::string("key ") + kf.key + ": ";
    if (auto* f = std::get_if<float D::*>(&kf.field)) {
        double v = 0;
        if (!parseNumber(value, v)) return fail(error, where + "expected a number, found <" + kind + ">");
        // A value such as 1e39 fits a double but not a float, and converting it would be
        // undefined.
        if (std::fabs(v) > std::numeric_limits<float>::max()) return fail(error, where + "number out of range");
        d.*(*f) = static_cast<float>(v);
    } else if (auto* i = std::get_if<int D::*>(&kf.field)) {
        double v = 0;
        if (!parseNumber(value, v) || v < 0 || v > 1e6)
            return fail(error, where + "expected a count from 0 to 1000000");
        // The range check above makes this cast safe from overflow; a fraction is dropped, so 2.7
        // becomes 2.
        d.*(*i) = static_cast<int>(v);
    } else if (auto* b = std::get_if<bool D::*>(&kf.field)) {
        const std::string text = value.child_value();
        if (kind == "true" || (kind == "string" && text == "true"))
            d.*(*b) = true;
        else if (kind == "false" || (kind == "string" && text == "false"))
            d.*(*b) = false;
        else
            return fail(error, where + "expected <true/> or <false/>");
    } else if (auto* s = std::get_if<std::string D::*>(&kf.field)) {
        if (kind != "string") return fail(error, where + "expected a <string>");
        // Copies the text, since pugixml's pointer dies with the document.
        d.*(*s) = value.child_value();
    }
    return true;
}

}  // namespace

std::optional<ParticleDescription> parseParticleDescription(const std::string& xml, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        fail(error, std::string("malformed XML at offset ") + std::to_string(parsed.offset) + ": " +
                        parsed.description());
        return std::nullopt;
    }
    // pugixml returns a null node for a child of a null node, so one test covers either level
    // missing.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        fail(error, "no <plist><dict> at the top");
        return std::nullopt;
    }
    ParticleDescription d;
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        if (std::strcmp(node.name(), "key") != 0) {
            fail(error, std::string("expected <key>, found <") + node.name() + ">");
            return std::nullopt;
        }
        const std::string key = node.child_value();
        pugi::xml_node value = node.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        // In `<key>a</key><key>b</key>`, b must not be taken as a's value, or every later pair
        // would shift.
        if (!value || std::strcmp(value.name(), "key") == 0) {
            fail(error, "key " + key + " has no value");
            return std::nullopt;
        }
        // An unknown key matches no row, so its value is skipped whatever its tag. A repeated key
        // is assigned again, and the last one wins.
        for (const KeyField& kf : kFields)
            if (key == kf.key && !assign(d, kf, value, error)) return std::nullopt;
        // Continues from the value; otherwise the loop would meet it next and reject it as not
        // being a `<key>`.
        node = value;
    }
    return d;
}

std::optional<ParticleDescription> loadParticleDescription(const std::string& path, std::string* error) {
    std::string text;
    std::string why;
    if (!readWholeFile(path, text, &why, kMaxParticleDescriptionBytes)) {
        fail(error, "cannot read " + path + ": " + why);
        return std::nullopt;
    }
    // Parse errors carry no path; `ParticleSystem::create` adds the file name when it logs them.
    return parseParticleDescription(text, error);
}

}  // namespace engine
