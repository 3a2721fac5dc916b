// Fuzzes the particle description reader (property-list XML): any text gives a description or
// an error, and a description read is within the limits particle systems rely on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/particle_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto description = engine::parseParticleDescription(xml, &error);
    if (!description && error.empty()) __builtin_trap();
    if (description && description->maxParticles < 0) __builtin_trap();
    return 0;
}
