// ParticleDescription: the settings of a particle emitter, read from an Apple property-list XML
// file (pugixml). The asset generator writes "smoke.plist" and "Shawer .plist" with these keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

/// Emitter settings. The file is `<plist><dict>` holding `<key>NAME</key>` followed by its value:
/// numbers as `<real>` or `<integer>`, the picture as `<string>`, `blendAdditive` as `<true/>` or
/// `<false/>` (a `<string>` "true"/"false" is accepted too). Keys not listed here are ignored; a
/// key left out keeps the default below. Keys (and their meaning):
///   maxParticles               at most this many particles alive at once (integer >= 0)
///   emissionRate               particles emitted per second
///   duration                   seconds the emitter runs after start; -1 runs forever
///   particleLifespan, particleLifespanVariance          seconds a particle lives, +- variance
///   speed, speedVariance       initial speed in units per second, +- variance
///   angle, angleVariance       direction of the initial velocity in degrees (0 = right,
///                              90 = up, counter-clockwise), +- variance
///   gravityX, gravityY         acceleration in units per second squared (y up)
///   sourcePositionVarianceX, sourcePositionVarianceY    emission point spread around the emitter
///   startParticleSize, startParticleSizeVariance        diameter in units at birth, +- variance
///   finishParticleSize         diameter at the end of life
///   startColorRed, startColorGreen, startColorBlue, startColorAlpha          colour at birth, 0..1
///   finishColorRed, finishColorGreen, finishColorBlue, finishColorAlpha      colour at death, 0..1
///   textureFileName            picture of one particle (from the assets folder)
///   blendAdditive              true: colours add up (glow); false: drawn over
/// Variances are uniform: value + variance * r with r in [-1, 1].
struct ParticleDescription {
    int maxParticles = 0;
    float emissionRate = 0.0f;
    float duration = -1.0f;
    float particleLifespan = 1.0f;
    float particleLifespanVariance = 0.0f;
    float speed = 0.0f;
    float speedVariance = 0.0f;
    float angle = 90.0f;
    float angleVariance = 0.0f;
    float gravityX = 0.0f;
    float gravityY = 0.0f;
    float sourcePositionVarianceX = 0.0f;
    float sourcePositionVarianceY = 0.0f;
    float startParticleSize = 32.0f;
    float startParticleSizeVariance = 0.0f;
    float finishParticleSize = 32.0f;
    float startColorRed = 1.0f, startColorGreen = 1.0f, startColorBlue = 1.0f, startColorAlpha = 1.0f;
    float finishColorRed = 1.0f, finishColorGreen = 1.0f, finishColorBlue = 1.0f, finishColorAlpha = 0.0f;
    std::string textureFileName;
    bool blendAdditive = false;
};

/// A longer description file is refused as corrupt; one with every key is about 2 KB.
inline constexpr std::size_t kMaxParticleDescriptionBytes = 1 << 20;

/// Parses a description from XML text. Empty on malformed XML, a missing `<plist><dict>`, a key
/// without a value or a value of the wrong kind; `error` then says what and where.
std::optional<ParticleDescription> parseParticleDescription(const std::string& xml, std::string* error = nullptr);

/// Reads and parses a description file; empty (with `error`) when it cannot be read or parsed.
std::optional<ParticleDescription> loadParticleDescription(const std::string& path, std::string* error = nullptr);

}  // namespace engine
