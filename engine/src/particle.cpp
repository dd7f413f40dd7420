// Particle systems from particle-designer property lists (gravity emitter).
//
// Particles live in the system's own node space, so they move with the node.
// Every random number comes from the platform's arc4random, so a scripted
// platform with a fixed seed gives the same particles on every run.
#include "px/particle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <pugixml.hpp>
#include <string_view>

#include "px/engine.h"

namespace px {

namespace {

// Picture shown when the description embeds its texture or names none.
const std::string kPlaceholderTextureKey = "px:particle-placeholder";
constexpr int kPlaceholderSize = 16;
// The designer's "end size equals start size" marker.
constexpr float kSameAsStartSize = -1.f;
// Slack in seconds for comparing summed steps with the emission interval or the duration, as the
// sum can fall a hair short.
constexpr double kTimeEpsilon = 1e-9;
// GL_ONE as a destination factor: the colour is added to what is beneath.
constexpr int kBlendOne = 1;

// ---- the property list ------------------------------------------------------------

struct NumberKey {
    const char* key;
    // A pointer to member, which lets one loop in setNumber write whichever field the key names.
    float ParticleConfig::*field;
};

// Keys whose value is one number, and where it goes.
constexpr NumberKey kNumberKeys[] = {
    {"particleLifespan", &ParticleConfig::life},
    {"particleLifespanVariance", &ParticleConfig::lifeVar},
    {"speed", &ParticleConfig::speed},
    {"speedVariance", &ParticleConfig::speedVar},
    {"angle", &ParticleConfig::angle},
    {"angleVariance", &ParticleConfig::angleVar},
    {"startParticleSize", &ParticleConfig::startSize},
    {"startParticleSizeVariance", &ParticleConfig::startSizeVar},
    {"finishParticleSize", &ParticleConfig::endSize},
    {"finishParticleSizeVariance", &ParticleConfig::endSizeVar},
    {"rotationStart", &ParticleConfig::startSpin},
    {"rotationStartVariance", &ParticleConfig::startSpinVar},
    {"rotationEnd", &ParticleConfig::endSpin},
    {"rotationEndVariance", &ParticleConfig::endSpinVar},
    {"emissionRate", &ParticleConfig::emissionRate},
};

// Keys holding one coordinate of a vector.
struct VectorKey {
    const char* key;
    Vec2 ParticleConfig::*field;
    // True for the y half of the vector, false for x.
    bool y;
};
constexpr VectorKey kVectorKeys[] = {
    {"gravityx", &ParticleConfig::gravity, false},
    {"gravityy", &ParticleConfig::gravity, true},
    {"sourcePositionVariancex", &ParticleConfig::sourceVar, false},
    {"sourcePositionVariancey", &ParticleConfig::sourceVar, true},
};

// Colour keys: prefix + channel name, into one of the four colour arrays.
struct ColorKey {
    const char* prefix;
    float (ParticleConfig::*field)[4];
};
constexpr ColorKey kColorKeys[] = {
    {"startColor", &ParticleConfig::startColor},
    {"startColorVariance", &ParticleConfig::startColorVar},
    {"finishColor", &ParticleConfig::endColor},
    {"finishColorVariance", &ParticleConfig::endColorVar},
};
// The position here is the index into the colour arrays. draw reads 0 to 2 as red, green and blue
// and 3 as alpha, so the order must stay.
constexpr const char* kChannels[4] = {"Red", "Green", "Blue", "Alpha"};

// The number held by a <real>, <integer> or <string> value element.
bool numberOf(pugi::xml_node value, double& out) {
    const std::string_view kind = value.name();
    if (kind != "real" && kind != "integer" && kind != "string") return false;
    const char* text = value.child_value();
    char* end = nullptr;
    out = std::strtod(text, &end);
    // strtod leaves end at the start when it read nothing, which catches an empty value or plain
    // words.
    if (end == text) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Only white space may follow the number, so "12px" is refused. strtod also accepts "inf" and
    // "nan", and isfinite turns those away.
    return *end == '\0' && std::isfinite(out);
}

// Tries the tables in turn and returns false for a key that none of them knows. isNumberKey relies
// on that answer, so a new key needs only a table entry.
bool setNumber(ParticleConfig& config, const std::string& key, double value) {
    for (const NumberKey& entry : kNumberKeys) {
        if (key == entry.key) {
            config.*entry.field = static_cast<float>(value);
            return true;
        }
    }
    for (const ColorKey& entry : kColorKeys) {
        const std::string_view prefix = entry.prefix;
        // "startColorVarianceRed" also begins with "startColor", but the rest, "VarianceRed", is
        // no channel name. The loop therefore moves on and matches it under "startColorVariance".
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
        for (int c = 0; c < 4; ++c) {
            if (key.compare(prefix.size(), std::string::npos, kChannels[c]) == 0) {
                (config.*entry.field)[c] = static_cast<float>(value);
                return true;
            }
        }
    }
    for (const VectorKey& entry : kVectorKeys) {
        if (key == entry.key) {
            Vec2& vector = config.*entry.field;
            (entry.y ? vector.y : vector.x) = static_cast<float>(value);
            return true;
        }
    }
    // Handled outside the tables, which narrow their values to float; this one is stored as it
    // came.
    if (key != "duration") return false;
    config.duration = value;
    return true;
}

// These must hold whole numbers and are dealt with by parseParticlePlist itself; setNumber does
// not know them.
bool isIntegerKey(const std::string& key) {
    return key == "maxParticles" || key == "blendFuncSource" || key == "blendFuncDestination";
}

// Asks setNumber with a throwaway config, so the list of known keys is kept in one place.
bool isNumberKey(const std::string& key) {
    ParticleConfig scratch;
    return setNumber(scratch, key, 0);
}

// ---- randomness -------------------------------------------------------------------

// Uniform in [-1, 1].
float randomMinus1To1() {
    const std::uint32_t r = engine().platform().arc4random();
    // Both ends can be reached: 0 gives -1 and 4294967295 gives 1. The sum is done in double
    // because a float cannot hold every 32-bit value.
    return static_cast<float>(static_cast<double>(r) / 4294967295.0 * 2.0 - 1.0);
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// Flagged as a placeholder (so dumps and tests can tell), hence not shared
// through the texture cache, which only flags pictures it failed to read.
TexturePtr placeholderTexture() {
    return std::make_shared<Texture>(
        kPlaceholderTextureKey, TextureCache::placeholderImage(kPlaceholderSize, kPlaceholderSize), true);
}

}  // namespace

// Fills a local config and hands it over only on success. On failure out is untouched and error
// says why.
bool parseParticlePlist(const std::string& xml, ParticleConfig& out, std::string& error) {
    error.clear();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string("not valid XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A bare <dict> at the root, without the <plist> around it, is accepted as well.
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        error = "no <plist><dict> at the top";
        return false;
    }

    ParticleConfig config;
    // Stands for "no destination given", which ends up as alpha blending below.
    int blendDestination = -1;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.child_value();
        // The value is whatever element follows the key. If it is missing, the next <key> turns up
        // here, and for a number key numberOf refuses it by its element name.
        const pugi::xml_node value = key.next_sibling();
        if (name == "textureFileName") {
            if (std::string_view(value.name()) != "string") {
                error = "\"textureFileName\" must be a <string>";
                return false;
            }
            config.textureFile = value.child_value();
            continue;
        }
        const bool integer = isIntegerKey(name);
        // Unknown keys are skipped before their value is looked at, so they may hold any type.
        if (!integer && !isNumberKey(name)) continue;  // a key we do not use
        double number = 0;
        if (!numberOf(value, number)) {
            error = "\"" + name + "\" must be a number, got <" + value.name() + ">" + value.child_value();
            return false;
        }
        // 12.0 passes and 12.5 is refused.
        if (integer && number != std::floor(number)) {
            error = "\"" + name + "\" must be a whole number";
            return false;
        }
        if (name == "maxParticles") {
            // Checked before the cast, as converting a double outside the range of int is
            // undefined. The upper bound also limits what create reserves in memory.
            if (number < 0 || number > 100000) {
                error = "\"maxParticles\" must be within 0..100000";
                return false;
            }
            config.maxParticles = static_cast<int>(number);
        } else if (name == "blendFuncDestination") {
            blendDestination = static_cast<int>(number);
        } else if (name != "blendFuncSource") {
            // blendFuncSource is checked as a whole number like the others, but its value is not
            // used.
            setNumber(config, name, number);
        }
    }
    if (config.emissionRate < 0) {
        error = "\"emissionRate\" must not be negative";
        return false;
    }
    // Without a rate, stepAnimation emits maxParticles / life per second, so the life must be
    // above zero for that division.
    if (config.emissionRate == 0 && config.maxParticles > 0 && config.life <= 0) {
        error = "\"particleLifespan\" must be positive when no \"emissionRate\" is given";
        return false;
    }
    config.blend = blendDestination == kBlendOne ? BlendMode::Additive : BlendMode::Alpha;
    out = std::move(config);
    return true;
}

// ---- the system -----------------------------------------------------------------

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistPath) {
    Engine& e = engine();
    const auto text = e.files().readText(plistPath);
    ParticleConfig config;
    std::string error;
    // The text is tested first, so a missing file is not parsed, and the warning below can tell
    // the two cases apart.
    if (!text || !parseParticlePlist(*text, config, error)) {
        e.log().warn("px", text ? "bad particle description " + plistPath + ": " + error
                                : "missing particle description: " + plistPath);
        // A failed load still returns a node rather than null, so callers can add it to a scene.
        // It has no particles and draws nothing.
        auto inactive = std::make_shared<ParticleSystem>();
        inactive->source_ = plistPath;
        inactive->setWantsAnimationStep(true);  // so auto-remove still tidies it away
        return inactive;
    }
    // An empty name is left empty, which makes the other create choose the placeholder. A given
    // name is relative to the description, so that file's directory goes in front.
    if (config.textureFile.empty())
        e.log().warn("px",
                     "particle description " + plistPath +
                         " names no texture file (embedded pictures are not read); using a placeholder");
    else
        config.textureFile = Files::directoryOf(plistPath) + config.textureFile;
    auto system = create(config);
    system->source_ = plistPath;
    return system;
}

// The config is taken as it is. One built by hand needs a positive life if it has particles but no
// emission rate, because stepAnimation divides by it.
std::shared_ptr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config) {
    auto system = std::make_shared<ParticleSystem>();
    system->config_ = config;
    // Must come before resetSystem, which lets only a valid system become active.
    system->valid_ = true;
    system->texture_ =
        config.textureFile.empty() ? placeholderTexture() : engine().textures().get(config.textureFile);
    // stepAnimation emits no more than maxParticles at a time, so with this room the list does not
    // have to grow during play.
    system->particles_.reserve(static_cast<std::size_t>(std::max(0, config.maxParticles)));
    system->setWantsAnimationStep(true);
    system->resetSystem();
    return system;
}

// Drops the living particles and starts the clock again, so it also restarts a system that was
// stopped or ran out.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitAccumulator_ = 0;
    // A system whose description could not be read stays inactive for good.
    active_ = valid_ && config_.maxParticles > 0;
}

// Only emission ends. Living particles keep moving in stepAnimation until their life is over.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitAccumulator_ = 0;
}

// Adds one particle without looking at the capacity; the caller checks that. The order of the
// random draws is part of the result: with a fixed seed, moving or adding one changes every
// particle after it.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    // Braces evaluate from left to right, so x takes its random number before y.
    p.pos = {c.sourceVar.x * randomMinus1To1(), c.sourceVar.y * randomMinus1To1()};
    // A life of 1 with a variance of 0.5 gives 0.5 to 1.5. The floor matters when the variance
    // exceeds the life.
    p.life = std::max(0.f, c.life + c.lifeVar * randomMinus1To1());
    p.age = 0;
    const float degrees = c.angle + c.angleVar * randomMinus1To1();
    const float speed = c.speed + c.speedVar * randomMinus1To1();
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    // The angle runs counterclockwise from the x axis, so 90 degrees sends the particle straight
    // up in node space. This is the opposite sense to spin and node rotation.
    p.vel = Vec2{static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))} * speed;
    // A particle with no life dies on its first step; its rates stay zero.
    const float perSecond = p.life > 0 ? 1.f / p.life : 0.f;
    for (int i = 0; i < 4; ++i) {
        const float start = clamp01(c.startColor[i] + c.startColorVar[i] * randomMinus1To1());
        const float end = clamp01(c.endColor[i] + c.endColorVar[i] * randomMinus1To1());
        p.color[i] = start;
        // Change per second: going from 0.2 to 1.0 over a life of 2 s gives 0.4.
        p.deltaColor[i] = (end - start) * perSecond;
    }
    const float startSize = std::max(0.f, c.startSize + c.startSizeVar * randomMinus1To1());
    // With the marker the size stays constant over the life, and no random number is drawn for the
    // end size.
    const float endSize = c.endSize == kSameAsStartSize
                              ? startSize
                              : std::max(0.f, c.endSize + c.endSizeVar * randomMinus1To1());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * perSecond;
    const float startSpin = c.startSpin + c.startSpinVar * randomMinus1To1();
    const float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.spin = startSpin;
    p.deltaSpin = (endSpin - startSpin) * perSecond;
    particles_.push_back(p);
}

// Emits first, then ages and moves every particle, including those just emitted, and last decides
// whether the node should go.
void ParticleSystem::stepAnimation(float dt) {
    const double step = dt;
    if (active_) {
        // Without a set rate, the emission just keeps the system full: 100 particles living 2 s
        // each means 50 per second.
        const double rate =
            config_.emissionRate > 0 ? config_.emissionRate : config_.maxParticles / config_.life;
        const double interval = 1.0 / rate;
        const auto capacity = static_cast<std::size_t>(config_.maxParticles);
        emitAccumulator_ += step;
        // At 50 per second the interval is 0.02 s. With steps of 1/60 s the first step emits
        // nothing; the second reaches 0.0333, emits one and keeps 0.0133.
        while (particles_.size() < capacity && emitAccumulator_ + kTimeEpsilon >= interval) {
            emitOne();
            emitAccumulator_ -= interval;
        }
        // A full system does not save up a burst for when slots free up.
        if (particles_.size() >= capacity) emitAccumulator_ = std::min(emitAccumulator_, interval);
        elapsed_ += step;
        // A negative duration means endless emission. The test comes after the emission, so the
        // step that reaches the end still emits its share.
        if (config_.duration >= 0 && elapsed_ + kTimeEpsilon >= config_.duration) stopSystem();
    }

    // The index moves on only when a particle is kept. After a removal the slot holds the former
    // last particle, which still needs its own step.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // Order does not matter for additive or same-texture quads: swap out.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity before position, so gravity shows in the same step: from rest with gravity -10
        // and dt 0.1 the velocity becomes -1 and the particle moves by -0.1.
        p.vel += config_.gravity * dt;
        p.pos += p.vel * dt;
        // The clamp catches a last step that carries a channel slightly past its end value.
        for (int c = 0; c < 4; ++c) p.color[c] = clamp01(p.color[c] + p.deltaColor[c] * dt);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        ++i;
    }

    // Must stay the last statement, since the removal may destroy this object. It waits until
    // emission has ended and the last particle is gone.
    if (autoRemove_ && !active_ && particles_.empty()) removeFromParent(true);
}

void ParticleSystem::draw(DrawList& out, const Affine& world, std::uint8_t opacity, Color3B color) const {
    if (!texture_ || particles_.empty()) return;
    const auto channel = [](float value, std::uint8_t scale) {
        // Rounds to the nearest value: 0.5 of 255 is 127.5 and becomes 128. Particle colours are
        // clamped to 0..1, so the result fits a byte.
        return static_cast<std::uint8_t>(std::lround(value * static_cast<float>(scale)));
    };
    for (const Particle& p : particles_) {
        const float half = p.size * 0.5f;
        // A particle that has shrunk to nothing would only add an empty quad.
        if (half <= 0) continue;
        const double radians = static_cast<double>(p.spin) * std::numbers::pi / 180.0;
        const auto cosR = static_cast<float>(std::cos(radians));
        const auto sinR = static_cast<float>(std::sin(radians));
        // Corners BL, BR, TR, TL turned clockwise by the spin around the centre.
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        // In the same order as the corners. v is 1 at the bottom and 0 at the top, so the
        // picture's first row ends up at the top.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // The node's colour scales the three colour channels and its opacity scales the alpha.
        const Color4B tint{channel(p.color[0], color.r), channel(p.color[1], color.g),
                           channel(p.color[2], color.b), channel(p.color[3], opacity)};
        Vertex quad[4];
        for (int k = 0; k < 4; ++k) {
            // At a spin of 90 the bottom-left corner (-h, -h) lands at (-h, h), the top left,
            // which is a clockwise turn.
            const Vec2 local{p.pos.x + corners[k].x * cosR + corners[k].y * sinR,
                             p.pos.y - corners[k].x * sinR + corners[k].y * cosR};
            // Particles are kept in node space, so the node's current transform moves the older
            // ones along with it.
            const Vec2 at = world.apply(local);
            quad[k] = Vertex{at.x, at.y, uv[k].x, uv[k].y, tint};
        }
        out.addQuad(texture_.get(), config_.blend, quad);
    }
}

void ParticleSystem::inspect(Inspector& out) const {
    // Empty for a system made straight from a config, so the field appears only when a description
    // path is known.
    if (!source_.empty()) out.field("file", source_);
    out.field("active", active_);
    out.field("particles", static_cast<double>(particles_.size()));
}

}  // namespace px
