#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace bake {
namespace {

constexpr double kSilenceLufs = -70.0;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages (a high shelf for the head, a high-pass for the
// low end), designed for any sample rate from their analogue prototypes.
Biquad headShelf(int rate) {
    constexpr double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad lowCut(int rate) {
    constexpr double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double lufsOf(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -1e9;
}

// Mean square of the K-weighted sound over each 400 ms block (hop 100 ms).
std::vector<double> blockPowers(std::span<const float> mono, int rate) {
    Biquad shelf = headShelf(rate);
    Biquad cut = lowCut(rate);
    std::vector<double> running(mono.size() + 1, 0.0);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const double y = cut.step(shelf.step(mono[i]));
        running[i + 1] = running[i] + y * y;
    }
    const auto block = static_cast<std::size_t>(std::lround(0.4 * rate));
    const auto hop = static_cast<std::size_t>(std::lround(0.1 * rate));
    std::vector<double> powers;
    if (mono.size() <= block) {
        if (!mono.empty()) powers.push_back(running.back() / static_cast<double>(mono.size()));
        return powers;
    }
    for (std::size_t start = 0; start + block <= mono.size(); start += hop)
        powers.push_back((running[start + block] - running[start]) / static_cast<double>(block));
    return powers;
}

// Mean of the block powers whose loudness lies above `gate`.
double gatedMean(const std::vector<double>& powers, double gate, std::size_t& kept) {
    double sum = 0;
    kept = 0;
    for (const double p : powers)
        if (lufsOf(p) > gate) {
            sum += p;
            ++kept;
        }
    return kept ? sum / static_cast<double>(kept) : 0.0;
}

// Gain per sample that keeps |x| at or under `ceiling`: the smallest gain any
// sample within the look-ahead needs, eased in over half of it (so the gain
// never jumps) and let go again at the release rate.
std::vector<float> limiterGain(std::span<const float> x, int rate, float ceiling) {
    const auto reach = static_cast<std::size_t>(std::lround(0.002 * rate));
    const double release = 1.0 - std::exp(-1.0 / (0.06 * rate));
    const std::size_t n = x.size();
    std::vector<float> needed(n);
    for (std::size_t i = 0; i < n; ++i)
        needed[i] = std::fabs(x[i]) > ceiling ? ceiling / std::fabs(x[i]) : 1.f;
    std::vector<float> held(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i > reach ? i - reach : 0, to = std::min(n, i + reach + 1);
        held[i] = *std::min_element(needed.begin() + static_cast<std::ptrdiff_t>(from),
                                    needed.begin() + static_cast<std::ptrdiff_t>(to));
    }
    std::vector<float> gain(n);
    double previous = 1.0;
    const std::size_t half = reach / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i > half ? i - half : 0, to = std::min(n, i + half + 1);
        double eased = 0;
        for (std::size_t j = from; j < to; ++j) eased += held[j];
        eased /= static_cast<double>(to - from);
        previous = std::min(eased, previous + (1.0 - previous) * release);
        gain[i] = static_cast<float>(previous);
    }
    return gain;
}

std::vector<float> scaledAndLimited(const std::vector<float>& x, double gain, int rate, float ceiling) {
    std::vector<float> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = static_cast<float>(x[i] * gain);
    if (peakOf(out) <= ceiling) return out;
    const std::vector<float> limit = limiterGain(out, rate, ceiling);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::clamp(out[i] * limit[i], -ceiling, ceiling);
    return out;
}

}  // namespace

double integratedLoudness(std::span<const float> mono, int sampleRate) {
    const std::vector<double> powers = blockPowers(mono, sampleRate);
    std::size_t kept = 0;
    const double ungated = gatedMean(powers, kSilenceLufs, kept);
    if (!kept) return kSilenceLufs;
    const double gated = gatedMean(powers, lufsOf(ungated) - 10.0, kept);
    return kept ? lufsOf(gated) : kSilenceLufs;
}

float peakOf(std::span<const float> mono) {
    float top = 0;
    for (const float v : mono) top = std::max(top, std::fabs(v));
    return top;
}

std::vector<float> levelTo(std::vector<float> mono, int sampleRate, double targetLufs, float ceiling) {
    if (peakOf(mono) <= 0) return mono;
    // Limiting takes a little loudness away; a few rounds of making it up
    // settle within a few hundredths of a dB.
    double gainDb = targetLufs - integratedLoudness(mono, sampleRate);
    std::vector<float> out;
    for (int round = 0; round < 12; ++round) {
        out = scaledAndLimited(mono, std::pow(10.0, gainDb / 20.0), sampleRate, ceiling);
        const double error = targetLufs - integratedLoudness(out, sampleRate);
        if (std::fabs(error) < 0.02) break;
        gainDb += error;
    }
    return out;
}

}  // namespace bake
