// ParticleSystem: a point emitter read from a property-list description (see the particle
// description keys in particle_description.h), drawn with its own picture and blend mode.
// Particles live in the parent's space: moving the emitter leaves the ones already out behind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/particle_description.h"

namespace engine {

class Texture;

class ParticleSystem : public Node {
public:
    /// Loads the description from the assets folder. A missing or bad file gives an empty system
    /// (it emits nothing) and one log line.
    static std::shared_ptr<ParticleSystem> create(const std::string& descriptionFile);
    /// A running system from settings already at hand; its picture comes from the texture cache.
    static std::shared_ptr<ParticleSystem> createWithDescription(const ParticleDescription& description);
    ParticleSystem();

    /// Most particles one system keeps alive; a description asking for more gets this many (and
    /// one log line). The game's effects use 60 and 140; a thousand 32-unit particles take some
    /// milliseconds a frame to move and draw, a million took seconds.
    static constexpr int kMaxParticles = 1000;

    const char* typeName() const override { return "ParticleSystem"; }
    std::string pictureName() const override;

    void start();
    void stop();
    bool isActive() const;
    int particleCount() const;
    /// False for a system whose description could not be loaded.
    bool hasDescription() const { return loaded_; }
    const ParticleDescription& description() const { return description_; }
    /// Draws particles with this picture instead of the description's.
    void setTexture(std::shared_ptr<Texture> texture) {
        texture_ = std::move(texture);
        markDrawChanged();
    }

    /// One live particle, in the parent's space.
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float timeLeft = 0;
        float size = 0;
        float sizePerSecond = 0;
        float color[4] = {1, 1, 1, 1};
        float colorPerSecond[4] = {0, 0, 0, 0};
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void update(float dt) override;
    void draw(Canvas& canvas, const AffineTransform& toCanvas) const override;
    void onEnter() override;

    /// Installs the engine's seeded random source (shared by all particle systems) with this seed;
    /// a seeded run is repeatable. Any other source goes in through installRandomSource.
    static void seedRandom(unsigned seed);

private:
    void load(const ParticleDescription& description);
    void emitOne();

    ParticleDescription description_;
    bool loaded_ = false;
    bool active_ = false;
    float elapsed_ = 0;
    double emitDebt_ = 0;  // births owed, in particles
    std::vector<Particle> particles_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
