// Particle effects from a particle-designer property list (gravity emitter):
// maxParticles, particleLifespan(+Variance), speed(+Variance), angle(+Variance),
// gravityx/y, sourcePositionVariancex/y, startColor*/finishColor* (+Variance),
// startParticleSize/finishParticleSize (+Variance), rotationStart/End,
// duration (-1 = forever), emission rate = maxParticles / lifespan,
// textureFileName, blendFuncSource/Destination (additive when dest is 1).
// Randomness comes from the engine's platform so runs are deterministic.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "px/node.h"
#include "px/render.h"
#include "px/texture.h"

namespace px {

struct ParticleConfig {
    int maxParticles = 100;
    double duration = -1;
    float life = 1, lifeVar = 0;
    float speed = 100, speedVar = 0;
    float angle = 90, angleVar = 0;
    Vec2 gravity;
    Vec2 sourceVar;
    float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
    float endColor[4] = {1, 1, 1, 0}, endColorVar[4] = {0, 0, 0, 0};
    float startSize = 16, startSizeVar = 0, endSize = 16, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    float emissionRate = 0;  // 0 = maxParticles / life
    std::string textureFile;
    BlendMode blend = BlendMode::Alpha;
};

bool parseParticlePlist(const std::string& xml, ParticleConfig& out, std::string& error);

class ParticleSystem : public Node {
public:
    // A missing or malformed file gives an inactive system (logged once).
    static std::shared_ptr<ParticleSystem> create(const std::string& plistPath);
    static std::shared_ptr<ParticleSystem> create(const ParticleConfig& config);
    const char* typeName() const override { return "ParticleSystem"; }

    void resetSystem();  // restart emission from zero particles
    void stopSystem();   // stop emitting; live particles finish their lives
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    const ParticleConfig& config() const { return config_; }

    void stepAnimation(float dt) override;
    void draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const override;
    void inspect(Inspector& out) const override;

private:
    struct Particle {
        Vec2 pos, vel;
        float life, age;
        float color[4], deltaColor[4];
        float size, deltaSize;
        float spin, deltaSpin;
    };
    void emitOne();
    ParticleConfig config_;
    TexturePtr texture_;
    std::vector<Particle> particles_;
    double elapsed_ = 0, emitAccumulator_ = 0;
    std::string source_;  // the description file, "" when built from a config
    bool valid_ = false;  // false for a system whose description could not be read
    bool active_ = false;
    bool autoRemove_ = false;
};

}  // namespace px
