// Every sound of the game, synthesised: one recipe per file over the baker's
// small synthesiser (synth.h); the two music loops are composed in music.cpp.
// Noise comes from seeded generators, so every run writes the same bytes.
// Every sound is then brought to one loudness (loudness.h): effects to one
// level, music a few dB under it, nothing above the peak ceiling.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

#include "loudness.h"
#include "music.h"
#include "steps.h"
#include "synth.h"

namespace bake {
namespace {

using namespace synth;

constexpr double kTau = 2.0 * std::numbers::pi;

// Fades the last milliseconds out so an effect never ends on a click.
Samples finished(Samples s) {
    // The cap keeps the index valid for sounds shorter than 8 ms, and an empty one skips the loop
    // and its division. Counting back from the end, the last sample gets gain 0: a fade of four
    // samples would scale them by 0.75, 0.5, 0.25 and 0.
    const std::size_t fade = std::min(s.size(), samplesFor(0.008));
    for (std::size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return s;
}

// ---- recipes ---------------------------------------------------------------

Samples softPop() {  // buttons
    Samples s = blip(900, 420, 0.09, 0.025);
    mix(s, 0, noise(11, 0.02, 2500, 0.004), 0.15f);
    return finished(s);
}

Samples affordBell() {
    Samples s = bell(midiToHz(88), 1.0, 0.4);  // E6
    // Twelve semitones above the first bell, an octave up, so it colours the same note instead of
    // adding a second one.
    mix(s, 0.0, bell(midiToHz(100), 0.6, 0.15), 0.25f);
    return finished(s);
}

Samples achievementChime() {
    Samples s;
    const double notes[] = {72, 76, 79, 84, 88};
    // The added 12 lifts the written notes an octave, to 84, 88, 91, 96 and 100. They start 0.09 s
    // apart, the last at 0.36 s, and ring over one another.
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
    return finished(s);
}

Samples purr() {
    Samples s = noise(31, 0.7, 400, 0.5, 0.05);
    // A 24 Hz tremolo: the gain swings between 0.1 and 1.0, so the noise pulses without dropping
    // out or changing sign. The blip is mixed in afterwards and therefore stays steady.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= static_cast<float>(0.55 + 0.45 * std::sin(kTau * 24.0 * static_cast<double>(i) / kRate));
    mix(s, 0, blip(220, 330, 0.25, 0.1), 0.3f);
    return finished(s);
}

Samples crackle() {
    Samples s(samplesFor(0.45), 0.f);
    Noise n(41);
    for (int k = 0; k < 14; ++k) {
        // A draw of -1 lands at 0 s, 0 at 0.2 s and 1 at 0.4 s. The position is drawn in its own
        // statement, before the gain; moving both draws into one argument list would leave their
        // order to the compiler and could change the output bytes.
        const double at = 0.4 * (0.5 + 0.5 * n.next());
        mix(s, at, noise(42 + static_cast<std::uint32_t>(k), 0.03, 7000, 0.006), 0.6f + 0.4f * n.next());
    }
    mix(s, 0, blip(1800, 900, 0.2, 0.08), 0.2f);
    return finished(s);
}

Samples bubblyZap() {
    Samples s(samplesFor(0.55), 0.f);
    // Five rising blips, each starting higher than the one before: the first is given 400 and 900,
    // the last 880 and 1700 at 0.28 s.
    for (int k = 0; k < 5; ++k) mix(s, k * 0.07, blip(400 + k * 120, 900 + k * 200, 0.08, 0.04), 0.6f);
    mix(s, 0.3, blip(2400, 600, 0.2, 0.06), 0.4f);
    return finished(s);
}

Samples plugClick() {
    Samples s = noise(51, 0.03, 5000, 0.005);
    mix(s, 0, blip(1400, 900, 0.04, 0.01), 0.5f);
    mix(s, 0.12, noise(52, 0.03, 4000, 0.006), 1.0f);
    mix(s, 0.12, blip(900, 600, 0.05, 0.012), 0.6f);
    return finished(s);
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
    return finished(s);
}

Samples taiko() {
    Samples s;
    const double hits[] = {0.0, 0.22, 0.44};
    // Each hit gets its own seed, 81 to 83, so the strokes are not copies of one another, and the
    // last one lands at full level as the accent.
    for (int k = 0; k < 3; ++k)
        mix(s, hits[k], drum(81 + static_cast<std::uint32_t>(k), 130, 60, 0.5, 0.18), k == 2 ? 1.0f : 0.7f);
    return finished(s);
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
        // A half sine over the 1.1 s buffer opens the cutoff from 200 Hz to 2700 Hz at 0.55 s and
        // closes it again. The 1.1 must match the buffer length: past it the sine turns negative
        // and would soon pull the cutoff below zero, making the filter unstable.
        const double cutoff = 200 + 2500 * std::sin(std::numbers::pi * t / 1.1);
        // One-pole low-pass: y moves a fraction of the way towards each new noise sample. With a
        // positive cutoff that fraction lies between 0 and 1, and y carries over from sample to
        // sample, so it must be declared outside the loop.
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
    return finished(s);
}

Samples rollingRattle() {
    Samples s(samplesFor(1.3), 0.f);
    double at = 0, gap = 0.11;
    // The hits speed up: the gap starts at 0.11 s and shrinks by 7% each time (0.102, 0.095 and so
    // on) down to a floor of 0.035 s. The last hit starts before 1.2 s, which leaves its 0.03 s
    // room inside the 1.3 s buffer.
    for (std::uint32_t k = 0; at < 1.2; ++k) {
        mix(s, at, noise(100 + k, 0.03, 3500, 0.008), 0.7f);
        mix(s, at, blip(700, 500, 0.03, 0.01), 0.3f);
        at += gap;
        gap = std::max(0.035, gap * 0.93);
    }
    return finished(s);
}

// The pitch scales only the drum, so 1.4 turns 400 and 180 into 560 and 252 while the noise keeps
// its 6000. Pitches above 1 also switch to other seeds, giving the two levers different noise.
Samples leverClick(double pitch) {
    Samples s = noise(pitch > 1 ? 121 : 111, 0.03, 6000, 0.004);
    mix(s, 0.01, drum(pitch > 1 ? 122 : 112, 400 * pitch, 180 * pitch, 0.18, 0.05), 0.8f);
    return finished(s);
}

Samples earsPop() {
    Samples s = blip(300, 900, 0.15, 0.08);
    mix(s, 0.16, blip(350, 1100, 0.17, 0.09));
    return finished(s);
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
    return finished(s);
}

// Built once on the first call, which C++ makes thread-safe for a local static, and only read
// afterwards, so the workers share it without a lock. Keys must equal the manifest path exactly,
// extension included.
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
        {"sound/hajimetenootsukai.mp3", mainTheme},
        {"sound/paya.mp3", drawRoll},
    };
    return table;
}

bool endsWith(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    // The size test must come first, since the unsigned subtraction would wrap for a string
    // shorter than the suffix. The match is case-sensitive.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void bakeSounds(Pack& pack, const Manifest& manifest) {
    // Checked for the whole list before any work starts, so a missing recipe stops the step with
    // no sound written. Recipes the manifest does not list are simply not run.
    for (const SoundEntry& sound : manifest.sounds)
        if (!recipes().count(sound.path))
            throw std::runtime_error("no recipe for the sound " + sound.path + " (add one in sounds.cpp)");
    // Each index writes only its own path, and the recipes keep their buffers and generators
    // local, so scheduling cannot affect the bytes.
    parallelFor(manifest.sounds.size(), [&](std::size_t i) {
        const SoundEntry& sound = manifest.sounds[i];
        const double target =
            sound.kind == SoundEntry::Kind::Music ? kMusicLoudnessLufs : kEffectLoudnessLufs;
        const bool mp3 = endsWith(sound.path, ".mp3");
        // Levelling comes after the recipe, so gains inside a recipe set only the balance between
        // its layers. MP3 has its own peak ceiling because lossy coding can shift the decoded
        // peaks.
        const Samples samples =
            levelTo(recipes().at(sound.path)(), kRate, target, mp3 ? kMp3PeakCeiling : kPcmPeakCeiling);
        if (endsWith(sound.path, ".wav"))
            pack.writeBytes(sound.path, encodeWav(samples, kRate));
        else if (mp3)
            pack.writeBytes(sound.path, encodeMp3(samples, kRate, sound.kind == SoundEntry::Kind::Music));
        else
            throw std::runtime_error("unknown sound format: " + sound.path + " (.wav or .mp3)");
    });
}

}  // namespace bake
