// Particle systems: first version.
#include "px/particle.h"

#include "px/engine.h"

namespace px {

bool parseParticlePlist(const std::string& xml, ParticleConfig& out, std::string& error) {
    (void)xml;
    (void)out;
    error = "not implemented yet";
    return false;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistPath) {
    (void)plistPath;
    return create(ParticleConfig{});
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config) {
    auto system = std::make_shared<ParticleSystem>();
    system->config_ = config;
    system->setWantsAnimationStep(true);
    return system;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitAccumulator_ = 0;
    active_ = true;
}

void ParticleSystem::stopSystem() { active_ = false; }

void ParticleSystem::stepAnimation(float dt) { (void)dt; }

void ParticleSystem::draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const {
    (void)out;
    (void)world;
    (void)opacity;
    (void)color;
}

void ParticleSystem::inspect(Inspector& out) const {
    out.field("active", active_);
    out.field("particles", static_cast<double>(particles_.size()));
}

void ParticleSystem::emitOne() {}

}  // namespace px
