// The baker's small synthesiser: mono float buffers at 44.1 kHz, a seeded
// noise generator (so every bake writes the same bytes), a handful of
// instruments and the loop tools the music needs. The effects (sounds.cpp)
// and the music (music.cpp) are recipes over these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bake::synth {

inline constexpr int kRate = 44100;

using Samples = std::vector<float>;

std::size_t samplesFor(double seconds);
double midiToHz(double note);

// xorshift32: small, fast and the same everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next() {  // in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.f - 1.f;
    }

private:
    std::uint32_t state_;
};

// Attack then exponential decay; `decay` is the time constant in seconds.
float envelope(double t, double attack, double decay);

// Adds `voice` (times `gain`) into `into` starting at `at` seconds, growing it.
void mix(Samples& into, double at, const Samples& voice, float gain = 1.f);

// ---- instruments (each returns a fresh buffer of `seconds`) ----------------

Samples bell(double hz, double seconds, double decay = 0.35);
Samples marimba(double hz, double seconds);
// A sine whose pitch glides exponentially from `from` to `to` Hz.
Samples blip(double from, double to, double seconds, double decay, double attack = 0.004);
// Noise through a one-pole low-pass (cutoff in Hz), with a decay envelope.
Samples noise(std::uint32_t seed, double seconds, double cutoff, double decay, double attack = 0.001);
// Noise between two one-pole corners: a brush, a shaker, a snare's rattle.
Samples bandNoise(std::uint32_t seed, double seconds, double low, double high, double decay,
                  double attack = 0.001);
// A drum: a sine dropping in pitch plus a short noise click.
Samples drum(std::uint32_t seed, double from, double to, double seconds, double decay);
Samples organ(const std::vector<double>& notes, double seconds);
Samples triangle(double hz, double seconds, double decay);
// A soft electric piano: a two-operator FM tine whose brightness fades.
Samples electricPiano(double hz, double seconds);
// A plucked harp-like string: harmonics that fade faster the higher they are.
Samples harp(double hz, double seconds);
// A breathy flute with a delayed vibrato, held for `seconds` then released.
Samples flute(double hz, double seconds, std::uint32_t seed);
// A round bass: sine and a little second harmonic, plucked and damped.
Samples roundBass(double hz, double seconds);

// ---- loops ------------------------------------------------------------------

// A small room (parallel combs into series all-passes); the output is longer
// than the input by the room's tail.
Samples reverb(const Samples& dry, double tailSeconds = 2.5);
// Cuts `s` to exactly `length` samples; whatever rang past the end is added
// onto the start, so the loop repeats as the render would have continued.
Samples folded(Samples s, std::size_t length);

}  // namespace bake::synth
