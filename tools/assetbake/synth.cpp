/*
 * Renders single notes and noises, sample by sample, into mono float buffers. An instrument sizes
 * its buffer with samplesFor(), then shapes an oscillator or filtered noise with a gain curve over
 * the time since the note began. mix() lays such buffers into a longer track, reverb() adds a
 * room, and folded() wraps what rings past a loop's end back to its start, so folding comes after
 * the steps that lengthen the track. Oscillators, filters and noise generators are locals of one
 * call, so no state passes between notes.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace bake::synth {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// A sine by rotation: one complex multiply per sample instead of a sin().
// Over the few seconds of a note the drift stays far below 16-bit noise.
class Phasor {
public:
    // The step is the angle turned in one sample: 441 Hz turns 3.6 degrees, so 100 calls of next()
    // make one cycle.
    explicit Phasor(double hz) : stepRe_(std::cos(kTau * hz / kRate)), stepIm_(std::sin(kTau * hz / kRate)) {}
    double next() {
        // Read before the turn, so the first sample is sin(0) = 0 and a note starts without a
        // jump.
        const double out = im_;
        // Held in a local because the next line still needs the old re_.
        const double re = re_ * stepRe_ - im_ * stepIm_;
        im_ = re_ * stepIm_ + im_ * stepRe_;
        re_ = re;
        return out;
    }

private:
    double re_ = 1.0, im_ = 0.0;
    double stepRe_, stepIm_;
};

// A one-pole low-pass, the smoothing every noise source uses.
class OnePole {
public:
    // k_ is the share of the gap to the input closed per sample, about 0.30 for 2500 Hz. A
    // positive cutoff keeps it between 0 and 1, so the output cannot overshoot.
    explicit OnePole(double cutoff) : k_(1.0 - std::exp(-kTau * cutoff / kRate)) {}
    double step(double x) { return y_ += k_ * (x - y_); }

private:
    double k_;
    double y_ = 0.0;
};

double seconds(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

// A note's release: 1 until `fade` seconds before `end`, then down to 0 at `end`.
double releaseGain(double t, double end, double fade) {
    // With end = 2 and fade = 0.5, t = 1.75 gives 0.5. `fade` divides, so it must be above zero.
    return std::clamp((end - t) / fade, 0.0, 1.0);
}

}  // namespace

std::size_t samplesFor(double s) {
    // Rounds to the nearest sample: 0.03 s is 1323. `s` must not be negative, since the result is
    // unsigned.
    return static_cast<std::size_t>(std::lround(s * kRate));
}

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

float envelope(double t, double attack, double decay) {
    if (t < 0) return 0.f;
    // The decay clock starts when the attack ends. With attack 0.002 and decay 0.35 the gain is
    // 0.5 at 0.001 s and about 0.37 at 0.352 s.
    const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return static_cast<float>(rise * std::exp(-std::max(0.0, t - attack) / decay));
}

void mix(Samples& into, double at, const Samples& voice, float gain) {
    const std::size_t start = samplesFor(at);
    // Growing `into` would also move the loop's end if `voice` were the same buffer, so the two
    // must differ. Sums are not clipped here.
    if (into.size() < start + voice.size()) into.resize(start + voice.size(), 0.f);
    for (std::size_t i = 0; i < voice.size(); ++i) into[start + i] += voice[i] * gain;
}

Samples bell(double hz, double length, double decay) {
    // Ratios off the whole numbers give the metallic colour. Higher partials fade sooner: with
    // decay 0.35 the last one uses 0.35 / 3.4, about 0.10 s.
    static constexpr std::array<double, 5> ratios = {1.0, 2.0, 2.76, 5.4, 8.93};
    static constexpr std::array<double, 5> amps = {1.0, 0.45, 0.35, 0.2, 0.1};
    Samples out(samplesFor(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        double v = 0;
        for (std::size_t p = 0; p < ratios.size(); ++p)
            v += amps[p] * std::sin(kTau * hz * ratios[p] * t) *
                 envelope(t, 0.002, decay / (1 + static_cast<double>(p) * 0.6));
        out[i] = static_cast<float>(v * 0.5);
    }
    return out;
}

Samples marimba(double hz, double length) {
    Samples out(samplesFor(length));
    Phasor fundamental(hz), fourth(hz * 4.0), tenth(hz * 10.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        const double v = fundamental.next() * envelope(t, 0.003, 0.28) +
                         0.35 * fourth.next() * envelope(t, 0.002, 0.09) +
                         0.1 * tenth.next() * envelope(t, 0.001, 0.015);
        out[i] = static_cast<float>(v * 0.6);
    }
    return out;
}

Samples blip(double from, double to, double length, double decay, double attack) {
    Samples out(samplesFor(length));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        // The glide is even in pitch, not in Hz: 400 to 100 passes 200 halfway. Both ends must be
        // above zero.
        const double hz = from * std::pow(to / from, t / length);
        // Summing small phase steps keeps the wave continuous while the frequency changes.
        phase += kTau * hz / kRate;
        out[i] = static_cast<float>(std::sin(phase) * envelope(t, attack, decay));
    }
    return out;
}

Samples noise(std::uint32_t seed, double length, double cutoff, double decay, double attack) {
    Noise n(seed);
    OnePole smooth(cutoff);
    Samples out(samplesFor(length));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(smooth.step(n.next()) * envelope(seconds(i), attack, decay));
    return out;
}

Samples bandNoise(std::uint32_t seed, double length, double low, double high, double decay, double attack) {
    Noise n(seed);
    OnePole top(high), bottom(low);
    Samples out(samplesFor(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double band = top.step(n.next());
        // Subtracting the part below `low` from the part below `high` leaves the band between
        // them.
        out[i] = static_cast<float>((band - bottom.step(band)) * envelope(seconds(i), attack, decay));
    }
    return out;
}

Samples drum(std::uint32_t seed, double from, double to, double length, double decay) {
    Samples out = blip(from, to, length, decay, 0.001);
    // The click lasts 0.03 s, so mix() lengthens a drum that is shorter than that.
    mix(out, 0, noise(seed, 0.03, 3000, 0.008), 0.5f);
    return out;
}

Samples organ(const std::vector<double>& notes, double length) {
    Samples out(samplesFor(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        const double vibrato = 1.0 + 0.004 * std::sin(kTau * 5.5 * t);
        double v = 0;
        for (const double note : notes) {
            const double hz = midiToHz(note) * vibrato;
            v += std::sin(kTau * hz * t) + 0.5 * std::sin(kTau * hz * 2 * t) +
                 0.25 * std::sin(kTau * hz * 3 * t);
        }
        const double env = std::min(1.0, t / 0.05) * releaseGain(t, length, 0.3);
        // Dividing by the note count keeps a chord within the bounds of a single note, so `notes`
        // must not be empty.
        out[i] = static_cast<float>(v * env / static_cast<double>(notes.size()) * 0.5);
    }
    return out;
}

Samples triangle(double hz, double length, double decay) {
    Samples out(samplesFor(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        const double phase = std::fmod(hz * t, 1.0);
        // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1. The wave starts at its peak, and the
        // envelope's attack hides that step.
        const double v = 4.0 * std::fabs(phase - 0.5) - 1.0;
        out[i] = static_cast<float>(v * envelope(t, 0.005, decay) * releaseGain(t, length, 0.02));
    }
    return out;
}

Samples electricPiano(double hz, double length) {
    Samples out(samplesFor(length));
    Phasor modulator(hz), tine(hz * 7.0);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        // The modulation index falls from 1.35 towards 0.25, which thins out the overtones as the
        // note rings.
        const double index = 0.25 + 1.1 * std::exp(-t / 0.35);
        phase += kTau * hz / kRate;
        const double body = std::sin(phase + index * modulator.next());
        const double bark = 0.12 * tine.next() * std::exp(-t / 0.04);
        const double env = envelope(t, 0.004, 1.6) * releaseGain(t, length, 0.12);
        out[i] = static_cast<float>((body + bark) * env * 0.5);
    }
    return out;
}

Samples harp(double hz, double length) {
    constexpr int kHarmonics = 6;
    std::vector<Phasor> partials;
    std::vector<double> level, fade;  // each harmonic dies away faster than the one below
    for (int h = 1; h <= kHarmonics; ++h) {
        partials.emplace_back(hz * h);
        level.push_back(1.0 / (h * h));
        // A per-sample factor, multiplied into `level` below to avoid an exp() per sample.
        // Harmonic 1 has a time constant of 1/2 s, harmonic 6 of 1/7 s.
        fade.push_back(std::exp(-(1.0 + 1.0 * h) / kRate));
    }
    Samples out(samplesFor(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        double v = 0;
        for (std::size_t h = 0; h < partials.size(); ++h) {
            v += partials[h].next() * level[h];
            level[h] *= fade[h];
        }
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.002) * releaseGain(t, length, 0.05) * 0.6);
    }
    return out;
}

Samples flute(double hz, double length, std::uint32_t seed) {
    constexpr double kRelease = 0.15;
    // The release is added after `length`, so the buffer is 0.15 s longer than the held note.
    Samples out(samplesFor(length + kRelease));
    Noise n(seed);
    OnePole breath(2500);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        // No vibrato before 0.3 s and full depth from 0.7 s, so short notes stay steady.
        const double depth = 0.006 * std::clamp((t - 0.3) / 0.4, 0.0, 1.0);
        phase += kTau * hz * (1.0 + depth * std::sin(kTau * 5.0 * t)) / kRate;
        const double tone = std::sin(phase) + 0.22 * std::sin(2 * phase) + 0.06 * std::sin(3 * phase);
        const double air = breath.step(n.next()) * (0.05 + 0.25 * std::exp(-t / 0.06));
        const double swell = std::min(1.0, t / 0.07) * (0.9 + 0.1 * std::min(1.0, t / 0.5));
        out[i] = static_cast<float>((tone + air) * swell * releaseGain(t, length + kRelease, kRelease) * 0.5);
    }
    return out;
}

Samples roundBass(double hz, double length) {
    Samples out(samplesFor(length));
    Phasor fundamental(hz), second(hz * 2.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i);
        const double v = fundamental.next() + 0.3 * second.next() * std::exp(-t / 0.15);
        out[i] = static_cast<float>(v * envelope(t, 0.008, 0.9) * releaseGain(t, length, 0.06) * 0.7);
    }
    return out;
}

Samples reverb(const Samples& dry, double tailSeconds) {
    // Delay lengths of the classic small-room design, in samples at 44.1 kHz.
    static constexpr std::array<std::size_t, 8> combs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<std::size_t, 4> allpasses = {556, 441, 341, 225};
    constexpr double kFeedback = 0.82, kDamp = 0.25;
    Samples out(dry.size() + samplesFor(tailSeconds), 0.f);
    for (const std::size_t length : combs) {
        std::vector<double> line(length, 0.0);
        double damped = 0;
        for (std::size_t i = 0, at = 0; i < out.size(); ++i, at = (at + 1) % length) {
            const double delayed = line[at];
            // Smoothing inside the feedback path takes some treble off on each trip round the
            // line, so the tail grows darker.
            damped = delayed * (1 - kDamp) + damped * kDamp;
            // The feedback must stay below 1 or the echoes would not die away.
            line[at] = (i < dry.size() ? dry[i] : 0.0) + damped * kFeedback;
            // What goes out is the delayed value alone: the first sound comes 1116 samples (about
            // 25 ms) in, and the dry signal is not part of the result.
            out[i] += static_cast<float>(delayed / combs.size());
        }
    }
    for (const std::size_t length : allpasses) {
        std::vector<double> line(length, 0.0);
        for (std::size_t i = 0, at = 0; i < out.size(); ++i, at = (at + 1) % length) {
            const double delayed = line[at];
            // Stores the input before the next line overwrites out[i]; the four stages run in
            // place, one after another.
            line[at] = out[i] + delayed * 0.5;
            out[i] = static_cast<float>(delayed - out[i] * 0.5);
        }
    }
    return out;
}

Samples folded(Samples s, std::size_t length) {
    // With length 4 and 10 samples, 4 to 7 land on 0 to 3, and 8 and 9 on 0 and 1. `length` must
    // not be zero if `s` holds samples.
    for (std::size_t i = length; i < s.size(); ++i) s[i % length] += s[i];
    s.resize(length, 0.f);
    return s;
}

}  // namespace bake::synth
