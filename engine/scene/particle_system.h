// ParticleSystem: a point emitter read from a property-list description (see the particle
// description keys in particle_description.h), drawn with its own picture and blend mode.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    /// Loads the description from the assets folder. A missing or bad file gives an empty system
    /// (it emits nothing) and one log line.
    static std::shared_ptr<ParticleSystem> create(const std::string& descriptionFile);

    const char* typeName() const override { return "ParticleSystem"; }
    std::string pictureName() const override;

    void start();
    void stop();
    bool isActive() const;
    int particleCount() const;

    void update(float dt) override;
    void draw(Canvas& canvas, const AffineTransform& toCanvas) const override;
    void onEnter() override;

    /// Seed of the shared random source of all particle systems; a seeded run is repeatable.
    static void seedRandom(unsigned seed);
};

}  // namespace engine
