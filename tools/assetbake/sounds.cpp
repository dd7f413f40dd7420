// Every sound of the game, synthesised: a few small instruments (bells,
// marimba, blips, drums, filtered noise) and one recipe per file. Noise comes
// from a seeded generator, so every run writes the same bytes. The two
// music tracks are rendered as loops: whatever rings past the loop's end is
// folded back onto its start, so they repeat without a seam.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

#include "steps.h"

namespace bake {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<float>;

std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// xorshift32: small, fast and the same everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.f - 1.f;
    }

private:
    std::uint32_t state_;
};

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Attack then exponential decay; `decay` is the time constant in seconds.
float envelope(double t, double attack, double decay) {
    if (t < 0) return 0.f;
    const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return static_cast<float>(rise * std::exp(-std::max(0.0, t - attack) / decay));
}

void mix(Samples& into, double at, const Samples& voice, float gain = 1.f) {
    const std::size_t start = samplesFor(at);
    if (into.size() < start + voice.size()) into.resize(start + voice.size(), 0.f);
    for (std::size_t i = 0; i < voice.size(); ++i) into[start + i] += voice[i] * gain;
}

// ---- instruments ---------------------------------------------------------

Samples bell(double hz, double seconds, double decay = 0.35) {
    static constexpr double ratios[] = {1.0, 2.0, 2.76, 5.4, 8.93};
    static constexpr double amps[] = {1.0, 0.45, 0.35, 0.2, 0.1};
    Samples out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int p = 0; p < 5; ++p)
            v += amps[p] * std::sin(kTau * hz * ratios[p] * t) * envelope(t, 0.002, decay / (1 + p * 0.6));
        out[i] = static_cast<float>(v * 0.5);
    }
    return out;
}

Samples marimba(double hz, double seconds) {
    Samples out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double v = std::sin(kTau * hz * t) * envelope(t, 0.003, 0.28) +
                         0.25 * std::sin(kTau * hz * 4.0 * t) * envelope(t, 0.002, 0.05) +
                         0.1 * std::sin(kTau * hz * 10.0 * t) * envelope(t, 0.001, 0.015);
        out[i] = static_cast<float>(v * 0.6);
    }
    return out;
}

// A sine whose pitch glides exponentially from `from` to `to` Hz.
Samples blip(double from, double to, double seconds, double decay, double attack = 0.004) {
    Samples out(samplesFor(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = from * std::pow(to / from, t / seconds);
        phase += kTau * hz / kRate;
        out[i] = static_cast<float>(std::sin(phase) * envelope(t, attack, decay));
    }
    return out;
}

// Noise through a one-pole low-pass (cutoff in Hz), with a decay envelope.
Samples noise(std::uint32_t seed, double seconds, double cutoff, double decay, double attack = 0.001) {
    Noise n(seed);
    Samples out(samplesFor(seconds));
    const double k = 1.0 - std::exp(-kTau * cutoff / kRate);
    double y = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        y += k * (n.next() - y);
        out[i] = static_cast<float>(y * envelope(t, attack, decay));
    }
    return out;
}

// A drum: a sine dropping in pitch plus a short noise click.
Samples drum(std::uint32_t seed, double from, double to, double seconds, double decay) {
    Samples out = blip(from, to, seconds, decay, 0.001);
    mix(out, 0, noise(seed, 0.03, 3000, 0.008), 0.5f);
    return out;
}

Samples organ(const std::vector<double>& notes, double seconds) {
    Samples out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vibrato = 1.0 + 0.004 * std::sin(kTau * 5.5 * t);
        double v = 0;
        for (const double note : notes) {
            const double hz = midiToHz(note) * vibrato;
            v += std::sin(kTau * hz * t) + 0.5 * std::sin(kTau * hz * 2 * t) +
                 0.25 * std::sin(kTau * hz * 3 * t);
        }
        const double env = std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.3);
        out[i] = static_cast<float>(v * env / static_cast<double>(notes.size()) * 0.5);
    }
    return out;
}

Samples triangle(double hz, double seconds, double decay) {
    Samples out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = std::fmod(hz * t, 1.0);
        const double v = 4.0 * std::fabs(phase - 0.5) - 1.0;
        out[i] = static_cast<float>(v * envelope(t, 0.005, decay) * std::min(1.0, (seconds - t) / 0.02));
    }
    return out;
}

// ---- finishing -------------------------------------------------------------

// Peak-normalises and fades the last milliseconds out so nothing clicks.
Samples finished(Samples s, float peak = 0.7f) {
    float top = 0;
    for (const float v : s) top = std::max(top, std::fabs(v));
    if (top > 0)
        for (float& v : s) v *= peak / top;
    const std::size_t fade = std::min(s.size(), samplesFor(0.008));
    for (std::size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return s;
}

// A loop of exactly `seconds`: the tail past the end is added onto the start.
Samples folded(Samples s, double seconds, float peak = 0.8f) {
    const std::size_t length = samplesFor(seconds);
    for (std::size_t i = length; i < s.size(); ++i) s[i % length] += s[i];
    s.resize(length, 0.f);
    float top = 0;
    for (const float v : s) top = std::max(top, std::fabs(v));
    if (top > 0)
        for (float& v : s) v *= peak / top;
    return s;
}

// ---- recipes ---------------------------------------------------------------

Samples softPop() {  // buttons
    Samples s = blip(900, 420, 0.09, 0.025);
    mix(s, 0, noise(11, 0.02, 2500, 0.004), 0.15f);
    return finished(s, 0.6f);
}

Samples affordBell() {
    Samples s = bell(midiToHz(88), 1.0, 0.4);  // E6
    mix(s, 0.0, bell(midiToHz(100), 0.6, 0.15), 0.25f);
    return finished(s);
}

Samples achievementChime() {
    Samples s;
    const double notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) mix(s, i * 0.09, bell(midiToHz(notes[i] + 12), 1.0, 0.35), 0.8f);
    return finished(s);
}

Samples register_() {  // "ka-ching"
    Samples s = noise(21, 0.06, 6000, 0.012);
    mix(s, 0.05, bell(midiToHz(93), 0.7, 0.3));
    mix(s, 0.05, bell(midiToHz(100), 0.7, 0.25), 0.6f);
    return finished(s);
}

Samples chickPeep() {
    Samples s = blip(2000, 3300, 0.09, 0.05);
    mix(s, 0.12, blip(2200, 3600, 0.1, 0.05));
    return finished(s, 0.5f);
}

Samples purr() {
    Samples s = noise(31, 0.7, 400, 0.5, 0.05);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= static_cast<float>(0.55 + 0.45 * std::sin(kTau * 24.0 * static_cast<double>(i) / kRate));
    mix(s, 0, blip(220, 330, 0.25, 0.1), 0.3f);
    return finished(s, 0.6f);
}

Samples crackle() {
    Samples s(samplesFor(0.45), 0.f);
    Noise n(41);
    for (int k = 0; k < 14; ++k) {
        const double at = 0.4 * (0.5 + 0.5 * n.next());
        mix(s, at, noise(42 + static_cast<std::uint32_t>(k), 0.03, 7000, 0.006), 0.6f + 0.4f * n.next());
    }
    mix(s, 0, blip(1800, 900, 0.2, 0.08), 0.2f);
    return finished(s);
}

Samples bubblyZap() {
    Samples s(samplesFor(0.55), 0.f);
    for (int k = 0; k < 5; ++k) mix(s, k * 0.07, blip(400 + k * 120, 900 + k * 200, 0.08, 0.04), 0.6f);
    mix(s, 0.3, blip(2400, 600, 0.2, 0.06), 0.4f);
    return finished(s);
}

Samples plugClick() {
    Samples s = noise(51, 0.03, 5000, 0.005);
    mix(s, 0, blip(1400, 900, 0.04, 0.01), 0.5f);
    mix(s, 0.12, noise(52, 0.03, 4000, 0.006), 1.0f);
    mix(s, 0.12, blip(900, 600, 0.05, 0.012), 0.6f);
    return finished(s, 0.6f);
}

Samples factoryHum() {
    Samples s = organ({45, 52}, 0.6);
    mix(s, 0.05, drum(61, 300, 150, 0.15, 0.04), 0.8f);
    mix(s, 0.3, drum(62, 320, 160, 0.15, 0.04), 0.8f);
    return finished(s);
}

Samples powerWhirr() {
    Samples s = blip(180, 720, 0.7, 0.4, 0.05);
    mix(s, 0, blip(360, 1440, 0.7, 0.35, 0.05), 0.4f);
    mix(s, 0.55, bell(midiToHz(91), 0.5, 0.2), 0.5f);
    return finished(s);
}

Samples thunderClap() {
    Samples s = noise(71, 1.3, 1500, 0.09, 0.002);
    mix(s, 0.02, noise(72, 1.3, 250, 0.45, 0.02), 1.6f);
    mix(s, 0.0, noise(73, 0.08, 8000, 0.02), 0.6f);
    return finished(s, 0.8f);
}

Samples taiko() {
    Samples s;
    const double hits[] = {0.0, 0.22, 0.44};
    for (int k = 0; k < 3; ++k)
        mix(s, hits[k], drum(81 + static_cast<std::uint32_t>(k), 130, 60, 0.5, 0.18), k == 2 ? 1.0f : 0.7f);
    return finished(s, 0.8f);
}

Samples spaceOrgan() {
    Samples s = organ({60, 64, 67, 71}, 1.1);  // C major seventh
    mix(s, 0.1, bell(midiToHz(96), 0.9, 0.3), 0.2f);
    return finished(s);
}

Samples planetWhoosh() {
    Samples s(samplesFor(1.1), 0.f);
    Noise n(91);
    double y = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = 200 + 2500 * std::sin(std::numbers::pi * t / 1.1);
        y += (1.0 - std::exp(-kTau * cutoff / kRate)) * (n.next() - y);
        s[i] = static_cast<float>(y * std::sin(std::numbers::pi * t / 1.1));
    }
    mix(s, 0, blip(110, 70, 1.1, 0.6, 0.2), 0.5f);
    return finished(s);
}

Samples infoChime() {  // ding-dong
    Samples s = bell(midiToHz(79), 0.9, 0.35);
    mix(s, 0.28, bell(midiToHz(76), 0.9, 0.4));
    return finished(s);
}

Samples blink() {
    Samples s = blip(2600, 2200, 0.04, 0.012);
    mix(s, 0.07, blip(2900, 2500, 0.04, 0.012));
    return finished(s, 0.5f);
}

Samples rollingRattle() {
    Samples s(samplesFor(1.3), 0.f);
    double at = 0, gap = 0.11;
    for (std::uint32_t k = 0; at < 1.2; ++k) {
        mix(s, at, noise(100 + k, 0.03, 3500, 0.008), 0.7f);
        mix(s, at, blip(700, 500, 0.03, 0.01), 0.3f);
        at += gap;
        gap = std::max(0.035, gap * 0.93);
    }
    return finished(s);
}

Samples leverClick(double pitch) {
    Samples s = noise(pitch > 1 ? 121 : 111, 0.03, 6000, 0.004);
    mix(s, 0.01, drum(pitch > 1 ? 122 : 112, 400 * pitch, 180 * pitch, 0.18, 0.05), 0.8f);
    return finished(s, 0.6f);
}

Samples earsPop() {
    Samples s = blip(300, 900, 0.15, 0.08);
    mix(s, 0.16, blip(350, 1100, 0.17, 0.09));
    return finished(s, 0.6f);
}

Samples magicSparkle() {
    Samples s;
    const double notes[] = {84, 88, 91, 96, 100, 103, 108};
    for (int i = 0; i < 7; ++i) mix(s, i * 0.06, bell(midiToHz(notes[i]), 0.8, 0.25), 0.6f);
    mix(s, 0, noise(131, 1.0, 9000, 0.3, 0.1), 0.08f);
    return finished(s);
}

Samples eyeShine() {
    Samples s = bell(midiToHz(103), 0.7, 0.25);
    mix(s, 0.05, bell(midiToHz(110), 0.5, 0.15), 0.5f);
    return finished(s, 0.55f);
}

// A cheerful 8-bar tune in C major at 120 bpm: 16 s, looped.
Samples cheerfulTune() {
    constexpr double beat = 0.5;
    constexpr int bars = 8;
    Samples s;
    struct Note {
        double note, start, length;  // midi, beats
    };
    const Note melody[] = {
        {76, 0, 1},  {79, 1, 1},  {84, 2, 1},  {79, 3, 1},  {81, 4, 1},    {79, 5, 1},      {76, 6, 1},
        {72, 7, 1},  {77, 8, 1},  {81, 9, 1},  {84, 10, 1}, {81, 11, 1},   {79, 12, 2},     {83, 14, 1},
        {86, 15, 1}, {88, 16, 1}, {86, 17, 1}, {84, 18, 1}, {79, 19, 1},   {81, 20, 0.5},   {84, 20.5, 0.5},
        {88, 21, 1}, {84, 22, 1}, {81, 23, 1}, {86, 24, 1}, {84, 25, 0.5}, {83, 25.5, 0.5}, {79, 26, 1},
        {83, 27, 1}, {84, 28, 2}, {79, 30, 1}, {76, 31, 1},
    };
    for (const Note& n : melody)
        mix(s, n.start * beat, marimba(midiToHz(n.note), n.length * beat + 0.6), 0.5f);
    // Chords per bar: root, third, fifth (C, Am, F, G, C, Am, Dm/G, C).
    const double chords[bars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                    {60, 64, 67}, {57, 60, 64}, {50, 53, 57}, {60, 64, 67}};
    const double bass[bars] = {36, 33, 29, 31, 36, 33, 38, 36};
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            // Off-beat chord stabs, bouncing bass on the beats.
            mix(s, t0 + (b + 0.5) * beat, organ({chords[bar][0], chords[bar][1], chords[bar][2]}, 0.22),
                0.10f);
            const double root = bar == 6 && b >= 2 ? 31 : bass[bar];
            mix(s, t0 + b * beat, triangle(midiToHz(root + (b % 2 ? 12 : 0)), 0.45, 0.25), 0.28f);
            // Soft kick on 1 and 3, clap on 2 and 4, hats on the eighths.
            if (b % 2 == 0)
                mix(s, t0 + b * beat, drum(200 + static_cast<std::uint32_t>(bar * 4 + b), 110, 45, 0.3, 0.09),
                    0.35f);
            else
                mix(s, t0 + b * beat, noise(300 + static_cast<std::uint32_t>(bar * 4 + b), 0.15, 3500, 0.05),
                    0.16f);
            for (int e = 0; e < 2; ++e)
                mix(s, t0 + (b + e * 0.5) * beat,
                    noise(400 + static_cast<std::uint32_t>(bar * 8 + b * 2 + e), 0.05, 9000, 0.012), 0.05f);
        }
    }
    return folded(std::move(s), bars * 4 * beat);
}

// A snare roll over a low timpani rumble: 4 s, looped.
Samples drumRoll() {
    constexpr double length = 4.0;
    constexpr int strokesPerSecond = 28;
    Samples s;
    Noise jitter(501);
    for (int k = 0; k < static_cast<int>(length * strokesPerSecond); ++k) {
        const double at = k / static_cast<double>(strokesPerSecond) + 0.002 * jitter.next();
        const float accent = k % 2 ? 0.75f : 1.0f;  // two hands
        const float swell =
            static_cast<float>(0.8 + 0.2 * std::sin(kTau * k / (length * strokesPerSecond) * 2));
        mix(s, std::max(0.0, at), noise(600 + static_cast<std::uint32_t>(k), 0.09, 5000, 0.03),
            0.5f * accent * swell);
        mix(s, std::max(0.0, at), blip(240, 180, 0.05, 0.015), 0.12f * accent);
    }
    for (int k = 0; k < 8; ++k)
        mix(s, k * 0.5, drum(700 + static_cast<std::uint32_t>(k), 90, 55, 0.8, 0.35), 0.25f);
    return folded(std::move(s), length);
}

const std::map<std::string, std::function<Samples()>>& recipes() {
    static const std::map<std::string, std::function<Samples()>> table = {
        {"sound/se_ok.wav", softPop},
        {"sound/s_bell.wav", affordBell},
        {"sound/one29.wav", achievementChime},
        {"sound/shop.mp3", register_},
        {"sound/hiyo.wav", chickPeep},
        {"sound/nade.wav", purr},
        {"sound/pati.wav", crackle},
        {"sound/namaz.wav", bubblyZap},
        {"sound/socket.wav", plugClick},
        {"sound/denko.wav", factoryHum},
        {"sound/denryoku.wav", powerWhirr},
        {"sound/kaminari.wav", thunderClap},
        {"sound/raijin.wav", taiko},
        {"sound/organ.wav", spaceOrgan},
        {"sound/uchu.wav", planetWhoosh},
        {"sound/info.wav", infoChime},
        {"sound/se_mepati.mp3", blink},
        {"sound/se_roll.mp3", rollingRattle},
        {"sound/se_reg.mp3", [] { return leverClick(1.0); }},
        {"sound/se_reg2.mp3", [] { return leverClick(1.4); }},
        {"sound/se_mimi.mp3", earsPop},
        {"sound/se_magic.mp3", magicSparkle},
        {"sound/se_eyeshine.mp3", eyeShine},
        {"sound/hajimetenootsukai.mp3", cheerfulTune},
        {"sound/paya.mp3", drumRoll},
    };
    return table;
}

bool endsWith(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void bakeSounds(Pack& pack, const Manifest& manifest) {
    for (const SoundEntry& sound : manifest.sounds)
        if (!recipes().count(sound.path))
            throw std::runtime_error("no recipe for the sound " + sound.path + " (add one in sounds.cpp)");
    parallelFor(manifest.sounds.size(), [&](std::size_t i) {
        const SoundEntry& sound = manifest.sounds[i];
        const Samples samples = recipes().at(sound.path)();
        if (endsWith(sound.path, ".wav"))
            pack.writeBytes(sound.path, encodeWav(samples, kRate));
        else if (endsWith(sound.path, ".mp3"))
            pack.writeBytes(sound.path, encodeMp3(samples, kRate));
        else
            throw std::runtime_error("unknown sound format: " + sound.path + " (.wav or .mp3)");
    });
}

}  // namespace bake
