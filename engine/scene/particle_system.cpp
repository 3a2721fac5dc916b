// ParticleSystem: emission at a fixed rate from the node's position, simple Euler motion under
// gravity, linear size and colour over each particle's life. Randomness comes from the engine's
// random source, shared by every system: seeded, a run on the virtual clock repeats exactly.
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/base/random_source.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_controller.h"
#include "engine/services/services.h"

namespace engine {

namespace {

/// Uniform in [-1, 1]; computed from the raw values so it does not depend on the library's
/// distributions.
float randomMinus1To1() { return static_cast<float>(randomSource().next() / 4294967295.0 * 2.0 - 1.0); }

float unitClamp(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void ParticleSystem::seedRandom(unsigned seed) { installRandomSource(std::make_unique<SeededRandomSource>(seed)); }

ParticleSystem::ParticleSystem() = default;

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& descriptionFile) {
    auto system = std::make_shared<ParticleSystem>();
    const std::string path = joinPath(SceneController::instance().getTextureCache().assetsDirectory(), descriptionFile);
    std::string error;
    if (std::optional<ParticleDescription> d = loadParticleDescription(path, &error)) {
        system->load(*d);
    } else {
        log(LogLevel::Warn, "ParticleSystem", "empty particle system for %s: %s", descriptionFile.c_str(),
            error.c_str());
    }
    return system;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithDescription(const ParticleDescription& description) {
    auto system = std::make_shared<ParticleSystem>();
    system->load(description);
    return system;
}

void ParticleSystem::load(const ParticleDescription& description) {
    description_ = description;
    if (description_.maxParticles > kMaxParticles) {
        log(LogLevel::Warn, "ParticleSystem", "maxParticles %d is more than one system keeps; using %d",
            description_.maxParticles, kMaxParticles);
        description_.maxParticles = kMaxParticles;
    }
    loaded_ = true;
    particles_.reserve(static_cast<std::size_t>(std::max(description_.maxParticles, 0)));
    if (!description.textureFileName.empty())
        texture_ = SceneController::instance().getTextureCache().getTexture(description.textureFileName);
    markDrawChanged();
    start();
}

std::string ParticleSystem::pictureName() const { return description_.textureFileName; }

void ParticleSystem::start() {
    if (!loaded_) return;
    active_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::stop() {
    active_ = false;
    emitDebt_ = 0;
}

bool ParticleSystem::isActive() const { return active_; }

int ParticleSystem::particleCount() const { return static_cast<int>(particles_.size()); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emitOne() {
    const ParticleDescription& d = description_;
    const float lifespan = d.particleLifespan + d.particleLifespanVariance * randomMinus1To1();
    if (lifespan <= 0) return;
    Particle p;
    p.timeLeft = lifespan;
    // One draw per statement: the order of two calls in one argument list is the compiler's
    // choice, and the same seed must place particles alike on every CPU and compiler.
    const float offsetX = d.sourcePositionVarianceX * randomMinus1To1();
    const float offsetY = d.sourcePositionVarianceY * randomMinus1To1();
    p.position = getPosition() + Vec2(offsetX, offsetY);
    const float radians = (d.angle + d.angleVariance * randomMinus1To1()) * std::numbers::pi_v<float> / 180.0f;
    const float speed = d.speed + d.speedVariance * randomMinus1To1();
    p.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;
    p.size = std::max(0.0f, d.startParticleSize + d.startParticleSizeVariance * randomMinus1To1());
    p.sizePerSecond = (std::max(0.0f, d.finishParticleSize) - p.size) / lifespan;
    const float start[4] = {d.startColorRed, d.startColorGreen, d.startColorBlue, d.startColorAlpha};
    const float finish[4] = {d.finishColorRed, d.finishColorGreen, d.finishColorBlue, d.finishColorAlpha};
    for (int c = 0; c < 4; ++c) {
        p.color[c] = unitClamp(start[c]);
        p.colorPerSecond[c] = (unitClamp(finish[c]) - p.color[c]) / lifespan;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (!loaded_ || !(dt > 0)) return;
    // Live particles move, grow and fade every step; a spray with none draws nothing either way.
    const bool hadParticles = !particles_.empty();
    const ParticleDescription& d = description_;
    const std::size_t capacity = static_cast<std::size_t>(std::max(d.maxParticles, 0));
    if (active_ && d.emissionRate > 0) {
        // Births are counted, not timed: a frame owes rate x dt of them, at most as many as there
        // is room for. Each owed birth is spent even when its lifespan comes out as zero, so a huge
        // rate or a lifespan of zero cannot keep a frame busy.
        const std::size_t room = capacity - std::min(capacity, particles_.size());
        if (room > 0) emitDebt_ = std::min(emitDebt_ + static_cast<double>(dt) * d.emissionRate, room + 1.0);
        const std::size_t due = std::min(room, static_cast<std::size_t>(emitDebt_));
        for (std::size_t i = 0; i < due; ++i) emitOne();
        emitDebt_ -= static_cast<double>(due);
        // Time spent full does not pile up a burst for later.
        if (particles_.size() >= capacity) emitDebt_ = std::min(emitDebt_, 1.0);
    }
    if (active_) {
        elapsed_ += dt;
        if (d.duration >= 0 && elapsed_ >= d.duration) stop();
    }
    const Vec2 gravity(d.gravityX, d.gravityY);
    for (Particle& p : particles_) {
        p.timeLeft -= dt;
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
        for (int c = 0; c < 4; ++c) p.color[c] = unitClamp(p.color[c] + p.colorPerSecond[c] * dt);
    }
    // Stable removal keeps the drawing order (oldest first) of the survivors.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.timeLeft <= 0; }),
                     particles_.end());
    if (hadParticles || !particles_.empty()) markDrawChanged();
}

void ParticleSystem::draw(Canvas& canvas, const AffineTransform& toCanvas) const {
    if (!texture_ || particles_.empty() || texture_->width() <= 0 || texture_->height() <= 0) return;
    // toCanvas maps this node's space; particles are in the parent's, so undo the node's own step.
    const AffineTransform own = nodeToParentTransform();
    const float det = own.a * own.d - own.b * own.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return;
    const AffineTransform parentToCanvas = toCanvas.concat(own.inverted());
    const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    const float nodeScale = std::fabs(getScaleX());
    TextureQuad quad;
    quad.texture = texture_.get();
    quad.source = Rect(0, 0, w, h);
    quad.dest = Size(w, h);
    quad.blend = description_.blendAdditive ? kBlendAdd : kBlendOver;
    for (const Particle& p : particles_) {
        const float scale = p.size * nodeScale / std::max(w, h);
        const float alpha = p.color[3] * (getOpacity() / 255.0f);
        if (scale <= 0 || alpha <= 0) continue;
        quad.toCanvas = parentToCanvas.concat(AffineTransform::translation(p.position.x, p.position.y))
                            .concat(AffineTransform::scaling(scale, scale))
                            .concat(AffineTransform::translation(-w / 2, -h / 2));
        quad.opacity = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        quad.color = Color3B{static_cast<uint8_t>(std::lround(p.color[0] * 255.0f)),
                             static_cast<uint8_t>(std::lround(p.color[1] * 255.0f)),
                             static_cast<uint8_t>(std::lround(p.color[2] * 255.0f))};
        canvas.drawTexture(quad);
    }
}

}  // namespace engine
