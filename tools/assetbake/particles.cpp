// Particle descriptions in the particle-designer property-list format the
// engine reads (gravity emitter). The texture each one names is a picture of
// the art step (listed in the manifest as a picture).
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "plist.h"
#include "steps.h"

namespace bake {
namespace {

// Numeric settings only; plist() adds the texture name after them. Because std::map sorts its
// keys, the written order is alphabetical whatever the order of an initialiser, so rearranging a
// table leaves the output bytes unchanged.
struct Emitter {
    std::map<std::string, double> numbers;  // key -> value, written in key order
};

// Electric sparks: short-lived, fast, additive yellow-white crackle
// spreading from around the evolving kitten.
Emitter thunderSparks() {
    Emitter e;
    // Each variance is a spread either side of its base value: angle 90 with 180 covers -90 to
    // 270, a full turn, and a lifespan of 0.45 with 0.2 gives 0.25 to 0.65 seconds. The start
    // colours stay within 0 to 1 even at their extremes, such as green at 0.95 plus 0.05.
    e.numbers = {
        {"maxParticles", 120},
        {"duration", -1},
        {"particleLifespan", 0.45},
        {"particleLifespanVariance", 0.2},
        {"speed", 260},
        {"speedVariance", 120},
        {"angle", 90},
        {"angleVariance", 180},
        {"gravityx", 0},
        {"gravityy", -120},
        {"sourcePositionVariancex", 150},
        {"sourcePositionVariancey", 160},
        {"startColorRed", 1},
        {"startColorGreen", 0.95},
        {"startColorBlue", 0.45},
        {"startColorAlpha", 1},
        {"startColorVarianceRed", 0},
        {"startColorVarianceGreen", 0.05},
        {"startColorVarianceBlue", 0.3},
        {"startColorVarianceAlpha", 0},
        {"finishColorRed", 0.55},
        {"finishColorGreen", 0.85},
        {"finishColorBlue", 1},
        {"finishColorAlpha", 0},
        {"finishColorVarianceRed", 0},
        {"finishColorVarianceGreen", 0},
        {"finishColorVarianceBlue", 0},
        {"finishColorVarianceAlpha", 0},
        {"startParticleSize", 34},
        {"startParticleSizeVariance", 14},
        {"finishParticleSize", 8},
        {"finishParticleSizeVariance", 4},
        {"rotationStart", 0},
        {"rotationStartVariance", 180},
        {"rotationEnd", 0},
        {"rotationEndVariance", 360},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 1},  // additive
    };
    return e;
}

// Six significant digits without trailing zeros, so 0.45 gives "0.45" and -120 gives "-120".
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

std::string plist(const Emitter& e, const std::string& textureFile) {
    Plist out;
    for (const auto& [key, value] : e.numbers) {
        // The map holds doubles, so the integer keys are picked by name: maxParticles exactly, or
        // anything starting with blendFunc. Other keys become reals even when whole, as with
        // duration -1.
        const bool integer = key == "maxParticles" || key.rfind("blendFunc", 0) == 0;
        if (integer)
            Plist::addInteger(out.top(), key, std::llround(value));
        else
            Plist::addReal(out.top(), key, number(value));
    }
    Plist::addString(out.top(), "textureFileName", textureFile);
    return out.text();
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void bakeParticles(Pack& pack, const Manifest& manifest) {
    for (const ParticleEntry& p : manifest.particles) {
        if (fileNameOf(p.path) != "thunder2.plist")
            throw std::runtime_error("no particle design for " + p.path + " (add one in particles.cpp)");
        // Keeps the trailing slash, so "a/b/thunder2.plist" gives "a/b/" and the prefix test
        // cannot match a sibling folder such as "a/bc/". Cutting the same length off the texture
        // path then leaves a name relative to the plist.
        const std::string dir = p.path.substr(0, p.path.size() - fileNameOf(p.path).size());
        if (p.texture.compare(0, dir.size(), dir) != 0)
            throw std::runtime_error("particle texture " + p.texture + " must sit beside " + p.path);
        pack.writeText(p.path, plist(thunderSparks(), p.texture.substr(dir.size())));
    }
}

}  // namespace bake
